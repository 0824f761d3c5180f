// Every window with a default button: Return and Enter in each of its
// one-line fields press that button, whatever characters the field's own
// filter refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <functional>

#include "distribution/ui/auto_distribution_dialog.h"
#include "framework/ui/buttons.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "fw_ui/ui_helpers.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "prefs/ui/desktop_account_dialog.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/server_state.h"
#include "server/ui/settings_dialog.h"
#include "support/ui/fakes_ui.h"
#include "sync/ui/online_sync_dialog.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

class DefaultButtons : public ::testing::Test {
protected:
    void TearDown() override
    {
        testenv::destroyAllWindows();
        testenv::drainEvents();
        server::resetState();
    }
};

// The fields a user can type into: shown, enabled, editable.
std::vector<QWidget*> oneLineFields(fw::Window& w)
{
    std::vector<QWidget*> fields;
    // Qt's line editors: the text and password fields and the combo boxes'
    // fields.
    for (QLineEdit* f : w.findChildren<QLineEdit*>())
        if (f->isVisible() && f->isEnabled() && !f->isReadOnly())
            fields.push_back(f);
    return fields;
}

TEST_F(DefaultButtons, ReturnAndEnterInEveryFieldPressTheWindowsDefaultButton)
{
    const struct {
        const char* window;
        std::function<fw::Window&()> open;
        const char* button;
    } windows[] = {
        { "QN Server Connection", []() -> fw::Window& { return server::qnServerDialogInstance(); }, "Connect" },
        { "the data-import password", []() -> fw::Window& { return transfer::importQNDataDialogInstance(); },
          "Import" },
        { "Import/Export", []() -> fw::Window& { return transfer::importExportDialogInstance(); }, nullptr },
        { "Master Password Preferences", []() -> fw::Window& { return lock::masterRecoveryEntryDialogInstance(); },
          "Save" },
        { "the recovery questions", []() -> fw::Window& { return lock::masterRecoveryUserDialogInstance(); }, nullptr },
        { "Preferences", []() -> fw::Window& { return prefs::preferencesDialogInstance(); }, "Close" },
        { "Auto-Distribution", []() -> fw::Window& { return distribution::autoDistributionDialogInstance(); }, "Save" },
        { "the desktop account", []() -> fw::Window& { return prefs::copyPrefsDialogInstance(); }, "Continue" },
        { "Online Synchronization", []() -> fw::Window& { return onlinesync::onlineSyncDialogInstance(); }, "Close" },
    };
    for (const auto& row : windows) {
        SCOPED_TRACE(row.window);
        fw::Window& w = row.open();
        auto* button = dynamic_cast<fw::PushButton*>(w.defaultButton());
        if (!button) {
            ADD_FAILURE() << "no default button";
            continue;
        }
        if (row.button) {
            EXPECT_EQ(button->caption(), QString::fromLatin1(row.button));
        }
        // The button's own work is not this test's: a press is counted.
        int presses = 0;
        button->action.bind(QStringLiteral("Probe"), [&] { ++presses; });
        button->setEnabled(true);
        ASSERT_TRUE(uitest::activate(&w));
        const std::vector<QWidget*> fields = oneLineFields(w);
        EXPECT_FALSE(fields.empty());
        for (QWidget* field : fields) {
            SCOPED_TRACE(field->objectName().isEmpty() ? field->metaObject()->className()
                                                       : field->objectName().toStdString());
            field->setFocus();
            ASSERT_TRUE(uitest::waitUntil([&] { return field->hasFocus(); }));
            const int before = presses;
            uitest::typeKey(field, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            uitest::typeKey(field, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
            EXPECT_EQ(presses, before + 2);
        }
        w.hide();
    }
}

} // namespace
