#include "store/account_defaults.h"

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/category_helpers.h"
#include "store/links.h"
#include "store/recovery_clue.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"

namespace store {

void setDefaultPreferences(const QString& account)
{
    StoreState& s = state();
    Links& w = links();
    namespace t = fw::text;

    clearSettingsPairs();

    w.mainWindow->setLeft(100);
    w.mainWindow->setTop(160);
    s.MainWindowLeft = w.mainWindow->left();
    s.MainWindowTop = w.mainWindow->top();
    w.floater->setLeft(s.MainWindowLeft);
    w.floater->setTop(s.MainWindowTop);
    w.serviceEditor->setLeft(140);
    w.serviceEditor->setTop(200);
    s.AddWindowLeft = w.serviceEditor->left();
    s.AddWindowTop = w.serviceEditor->top();
    if (!w.unlockWindow->isVisible()) {
        w.unlockWindow->setLeft(180);
        w.unlockWindow->setTop(240);
        s.MasterWindowLeft = w.unlockWindow->left();
        s.MasterWindowTop = w.unlockWindow->top();
    }

    s.MainWindowExpanded = true;
    s.AutoLockTime = 0;
    s.AutoSyncToDesktop = true;

    store::clearRecoveryQuestionArrays();
    w.recoveryEditor->clearQuestionAndAnswerFields();
    w.recoveryEditor->clearQuestionAnswerList();

    s.ServiceDataChanged = true;
    s.MasterPassword.clear();
    s.StoredCoreBlock.clear();
    // A new account inherits nothing of the previous one's master data.
    s.MasterPasswordLast.clear();
    s.StoredRecoveryClue.clear();

    s.Services.clear();
    w.mainWindow->rebuildServiceMenu();
    w.mainWindow->changeServiceLabels();

    s.CategoryNameArray.clear();
    initReservedCategoryNames();
    rebuildCategoryMenus();
    w.mainWindow->copyPopupsToFloater();

    s.SkinName.clear();
    const QString os = w.shell->osVersionText();
    if (t::contains(os, u"Mac") || t::contains(os, u"Vista") || t::contains(os, u"Linux")) {
        s.SkinName = QStringLiteral("White Marble");
        w.preferences->selectSkinRow(1);
    } else {
        s.SkinName = QStringLiteral("Brushed Platinum");
        w.preferences->selectSkinRow(0);
    }

    s.LastSelectedCategory = QStringLiteral("All");
    s.LastSelectedService.clear();
    s.MaskPasswords = true;

    s.PasswordGeneratorType = QStringLiteral("Alphanumeric");
    w.preferences->selectGeneratorRadioButton(s.PasswordGeneratorType);
    s.PasswordSize = 12;
    w.preferences->setPasswordSizeField(fw::format(s.PasswordSize, u"#"));

    if (s.InstallationID.isEmpty())
        s.InstallationID = w.shell->getInstallationID();

    s.UsernamePasswordTransferType = QStringLiteral("TimedPaste");
    w.preferences->selectTransferRadioButton(s.UsernamePasswordTransferType);
    s.TimedPasteTime = 3;
    w.preferences->setTimedPasteField(fw::format(s.TimedPasteTime, u"#"));

    w.preferences->setAutoEnterKeyPressCheckBox(true);
    s.AutoEnterKeyPress = true;
    s.EnableAutoDistribution = true;

    if (w.shell->hasCustomButtonSet(QStringLiteral("Origami")) && !t::contains(os, u"Windows XP"))
        s.ButtonStyle = QStringLiteral("Origami");
    else
        s.ButtonStyle = QStringLiteral("WinXP");
    w.preferences->selectButtonStyle(s.ButtonStyle);

    s.WindowTransparency = 0;
    s.GetNewsOnLaunch = true;
    w.quickStart->setGetNewsOnLaunchCheckBox(s.GetNewsOnLaunch);

    s.OnlineSyncUsername.clear();
    w.onlineSync->setUsernameField(s.OnlineSyncUsername);
    s.OnlineSyncPassword.clear();
    w.onlineSync->setPasswordField(s.OnlineSyncPassword);
    s.OnlineSyncEveryDay = false;
    w.onlineSync->setSyncEveryDayCheckBox(false);
    s.OnlineSyncTime.clear();
    w.onlineSync->selectSyncTime(s.OnlineSyncTime);
    s.LastOnlineSyncTimeStamp = 0;
    s.OnlineEncryptSyncPassword.clear();
    w.onlineSync->setEncryptPasswordField(s.OnlineEncryptSyncPassword);

    s.UserNameAccount = account;
}

} // namespace store
