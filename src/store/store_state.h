#pragma once

#include <QString>
#include <cstdint>

#include "framework/files/folder_item.h"
#include "framework/text/array.h"
#include "framework/text/dictionary.h"
#include "store/service_pairs.h"
#include "store/service_record.h"

namespace store {

using TextArray = fw::Array<QString>;

// Key policy of the settings dictionary: keys compared ignoring letter case,
// exactly as fw::text compares texts. The keys of data files are ASCII, for
// which folding is lowering A to Z; that case is done here without a call
// per character (a data file of 10,000 services has 110,000 keys, each
// folded when stored and when asked for). Other keys fold through fw::text.
struct SettingsKey {
    static QString of(const QString& key);
};

// A dictionary of the data text's pairs, keyed like fw::Dictionary.
template <class V>
using SettingsDictionary = fw::BasicDictionary<V, SettingsKey>;

// The module state the store owns: the service table, the category list, the
// master-password and recovery data, the settings that travel in the data
// file, window positions and the store's flags. Everything starts empty, 0 or
// false (the fixed character texts apart); resetState() brings it back there
// (tests call it between cases).
struct StoreState {
    // The service table, one record per service. The fields of service i,
    // by the names of the arrays that once held them:
    //   ServiceNameArray(i)        is Services.at(i).ServiceName
    //   ServiceTypeArray(i)        is Services.at(i).ServiceType
    //   ServiceUsernameArray(i)    is Services.at(i).ServiceUsername
    //   ServicePasswordArray(i)    is Services.at(i).ServicePassword
    //   ServiceNotesArray(i)       is Services.at(i).ServiceNotes
    //   ServiceCategoryArray(i)    is Services.at(i).ServiceCategory
    //   ServiceSubCategoryArray(i) is Services.at(i).ServiceSubCategory
    //   ServiceWebAddressArray(i)  is Services.at(i).ServiceWebAddress
    //   ServiceUpdateTimeArray(i)  is Services.at(i).ServiceUpdateTime
    //   ServiceUseCountArray(i)    is Services.at(i).ServiceUseCount
    //   ServiceLastUseTimeArray(i) is Services.at(i).ServiceLastUseTime
    ServiceTable Services;

    TextArray CategoryNameArray;

    TextArray SaveCategoryFilter;
    QString MasterPassword;
    QString MasterPasswordLast;
    TextArray MasterQuestionArray;
    TextArray MasterAnswerArray;
    QString StoredCoreBlock;
    QString StoredRecoveryClue;
    QString DistributionPassword;
    QString LastSelectedCategory;
    QString LastSelectedService;
    bool CategoryChoiceRestored = false;
    bool ServiceDataChanged = false;
    bool WindowStateChanged = false;
    bool StartupComplete = false;
    int32_t ExportedServiceCount = 0;
    bool MainWindowExpanded = false;
    int32_t MainWindowLeft = 0;
    int32_t MainWindowTop = 0;
    int32_t AddWindowLeft = 0;
    int32_t AddWindowTop = 0;
    int32_t MasterWindowLeft = 0;
    int32_t MasterWindowTop = 0;

    // Settings of the open account.
    QString SkinName;
    double AutoLockTime = 0;
    bool AutoSyncToDesktop = false;
    bool MaskPasswords = false;
    QString PasswordGeneratorType;
    int32_t PasswordSize = 0;
    QString InstallationID;
    QString UsernamePasswordTransferType;
    int32_t TimedPasteTime = 0;
    bool AutoEnterKeyPress = false;
    bool EnableAutoDistribution = false;
    bool GetNewsOnLaunch = false;
    QString ButtonStyle;
    int32_t WindowTransparency = 0;
    bool OnlineSyncEveryDay = false;
    QString OnlineSyncTime;
    double LastOnlineSyncTimeStamp = 0;
    QString UserNameAccount;
    QString OnlineSyncUsername;
    QString OnlineSyncPassword;
    QString OnlineEncryptSyncPassword;

    // The settings dictionary: whole keys ("xVersionx", "xServiceName12x")
    // to the stored values, keys compared ignoring letter case. The service
    // pairs of an opened core block are held in CoreServicePairs instead;
    // the lookups of settings_dictionary.h answer for both, and
    // settingsPairs() gives the whole dictionary.
    SettingsDictionary<QString> MasterNameValuePairs;
    ServicePairs CoreServicePairs;
    // Set by every lookup that does not find its key; cleared by the loaders.
    bool PrefKeyMissing = false;
    // Read a version-1.0 text in file order instead of by key.
    bool SequentialPrefReading = false;
    // Format version of the loaded data file: "1.0" or "2.0".
    QString DataFormatVersion;
    // The open data file, which every save writes.
    fw::FolderItem PrefsFile;

    // Set once a backup has been copied over the data file; while it is set
    // no save of the data file may write (the restored file must survive the
    // quit that follows).
    bool DataFileRestored = false;

    // Answer of the account-deletion confirmation: only its Yes button sets it.
    bool UserDeletionConfirmed = false;

    // Fixed character texts. Start-up assigns the same values; having them
    // from the start keeps code that runs earlier (and tests) correct.
    QString CharCR = QString(QChar(13));
    QString CharLF = QString(QChar(10));
    QString CharCRLF = QStringLiteral("\r\n");
    QString CharTAB = QString(QChar(9));
    QString MessageLineEnd = QString(QChar(13));
};

StoreState& state();
void resetState();

// Number of services in the table.
inline long serviceCount()
{
    return state().Services.count();
}

} // namespace store
