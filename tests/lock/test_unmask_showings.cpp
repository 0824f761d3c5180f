// Every window whose password field can be unmasked: an unmask ends with
// the showing it was pressed in. Hiding the window masks the field and
// stops its timer, and the next showing starts masked.
#include "lock_test.h"

#include "distribution/ui/auto_distribution_dialog.h"
#include "editor/ui/add_service_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "sync/ui/online_sync_dialog.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

using namespace locktest;

namespace {

struct UnmaskingWindow {
    const char* name;
    std::function<fw::Window&()> window;
    std::function<fw::TextField&()> field;
    std::function<fw::Timer&()> timer;
    std::function<void()> press;
};

void PrintTo(const UnmaskingWindow& w, std::ostream* os)
{
    *os << w.name;
}

// clang-format off
const UnmaskingWindow kWindows[] = {
    {"the service editor",
     [] () -> fw::Window& { return editor::addServiceDialogInstance(); },
     [] () -> fw::TextField& { return editor::addServiceDialogInstance().PasswordField(); },
     [] () -> fw::Timer& { return editor::addServiceDialogInstance().DisplayPasswordTimer(); },
     [] {
         editor::AddServiceDialog& w = editor::addServiceDialogInstance();
         w.DisplayPasswordButton_Action(w.DisplayPasswordButton());
     }},
    {"the master-password editor",
     [] () -> fw::Window& { return lock::masterRecoveryEntryDialogInstance(); },
     [] () -> fw::TextField& { return lock::masterRecoveryEntryDialogInstance().MasterPasswordField(); },
     [] () -> fw::Timer& { return lock::masterRecoveryEntryDialogInstance().DisplayPasswordTimer(); },
     [] {
         lock::MasterRecoveryEntryDialog& w = lock::masterRecoveryEntryDialogInstance();
         w.DisplayPasswordButton_Action(w.DisplayPasswordButton());
     }},
    {"the import/export window",
     [] () -> fw::Window& { return transfer::importExportDialogInstance(); },
     [] () -> fw::TextField& { return transfer::importExportDialogInstance().MasterPasswordField(); },
     [] () -> fw::Timer& { return transfer::importExportDialogInstance().DisplayPasswordTimer(); },
     [] {
         transfer::ImportExportDialog& w = transfer::importExportDialogInstance();
         w.UnmaskButton_Action(w.UnmaskButton());
     }},
    {"the data-import window",
     [] () -> fw::Window& { return transfer::importQNDataDialogInstance(); },
     [] () -> fw::TextField& { return transfer::importQNDataDialogInstance().MasterPasswordField(); },
     [] () -> fw::Timer& { return transfer::importQNDataDialogInstance().DisplayPasswordTimer(); },
     [] {
         transfer::ImportQNDataDialog& w = transfer::importQNDataDialogInstance();
         w.UnmaskButton_Action(w.UnmaskButton());
     }},
    {"the distribution window",
     [] () -> fw::Window& { return distribution::autoDistributionDialogInstance(); },
     [] () -> fw::TextField& { return distribution::autoDistributionDialogInstance().MasterPasswordField(); },
     [] () -> fw::Timer& { return distribution::autoDistributionDialogInstance().DisplayPasswordTimer(); },
     [] {
         distribution::AutoDistributionDialog& w = distribution::autoDistributionDialogInstance();
         w.UnmaskButton_Action(w.UnmaskButton());
     }},
    {"the online-sync window's password",
     [] () -> fw::Window& { return onlinesync::onlineSyncDialogInstance(); },
     [] () -> fw::TextField& { return onlinesync::onlineSyncDialogInstance().PasswordField(); },
     [] () -> fw::Timer& { return onlinesync::onlineSyncDialogInstance().DisplayPasswordTimer(); },
     [] {
         onlinesync::OnlineSyncDialog& w = onlinesync::onlineSyncDialogInstance();
         w.DisplayPasswordButton_Action(w.DisplayPasswordButton());
     }},
    {"the online-sync window's encryption password",
     [] () -> fw::Window& { return onlinesync::onlineSyncDialogInstance(); },
     [] () -> fw::TextField& { return onlinesync::onlineSyncDialogInstance().EncryptPasswordField(); },
     [] () -> fw::Timer& { return onlinesync::onlineSyncDialogInstance().DisplayEncryptPasswordTimer(); },
     [] {
         onlinesync::OnlineSyncDialog& w = onlinesync::onlineSyncDialogInstance();
         w.DisplayEncryptPasswordButton_Action(w.DisplayEncryptPasswordButton());
     }},
    {"the desktop-account window",
     [] () -> fw::Window& { return prefs::copyPrefsDialogInstance(); },
     [] () -> fw::TextField& { return prefs::copyPrefsDialogInstance().PasswordField(); },
     [] () -> fw::Timer& { return prefs::copyPrefsDialogInstance().DisplayPasswordTimer(); },
     [] {
         prefs::CopyPrefsDialog& w = prefs::copyPrefsDialogInstance();
         w.UnmaskButton_Action(w.UnmaskButton());
     }},
};
// clang-format on

class UnmaskShowings : public LockTest, public ::testing::WithParamInterface<UnmaskingWindow> {};

TEST_P(UnmaskShowings, HidingMasksAndTheNextShowingStartsMasked)
{
    const UnmaskingWindow& c = GetParam();
    fw::Window& window = c.window();
    // Text typed in this showing, which the button may show.
    c.field().setText(QStringLiteral("typed"));
    window.show();
    c.press();
    ASSERT_FALSE(c.field().isPassword());
    ASSERT_EQ(c.timer().mode(), fw::Timer::Single);

    testenv::fakeTime().advance(5000);
    window.hide();
    EXPECT_TRUE(c.field().isPassword());
    EXPECT_EQ(c.timer().mode(), fw::Timer::Off);

    // Shown again within the 15 s, with text of its own.
    c.field().setText(QStringLiteral("next"));
    window.show();
    EXPECT_TRUE(c.field().isPassword());
    EXPECT_EQ(c.timer().mode(), fw::Timer::Off);
    // The next press unmasks, as in a fresh showing.
    c.press();
    EXPECT_FALSE(c.field().isPassword());
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(EveryUnmask, UnmaskShowings, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<UnmaskingWindow>& info) {
                             return std::to_string(info.index);
                         });

} // namespace
