#pragma once

#include <QString>
#include <cstdint>

#include "framework/text/array.h"

namespace store {

using TextArray = fw::Array<QString>;

// The module state the store owns: the service table (eleven parallel arrays,
// one entry per service), the category list, the master-password and
// recovery data, the settings that travel in the data file, window positions
// and the store's flags. Everything starts empty, 0 or false; resetState()
// brings it back there (tests call it between cases).
struct StoreState {
    // The service table. Entry i of each array is one field of service i.
    TextArray ServiceNameArray;
    TextArray ServiceTypeArray;
    TextArray ServiceUsernameArray;
    TextArray ServicePasswordArray;
    TextArray ServiceNotesArray;
    TextArray ServiceCategoryArray;
    TextArray ServiceSubCategoryArray;
    TextArray ServiceWebAddressArray;
    TextArray ServiceUpdateTimeArray;
    fw::Array<int32_t> ServiceUseCountArray;
    TextArray ServiceLastUseTimeArray;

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

    // Settings dictionary, format version and the other data-file state are
    // added beside these by the settings and loader code.
};

StoreState& state();
void resetState();

// Number of services in the table.
inline long serviceCount() { return state().ServiceNameArray.count(); }

} // namespace store
