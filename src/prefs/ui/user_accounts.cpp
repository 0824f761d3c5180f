// User login accounts: adding one (an empty data file "Prefs-<name>.txt" in
// the data folder, listed in this window and in the unlock window) and
// deleting one (its data file, after a question). The account group is
// hidden in this configuration, so only code and tests reach these.
#include "prefs/ui/preferences_dialog.h"

#include <QRegularExpression>

#include "framework/files/streams.h"
#include "framework/loop/yield.h"
#include "framework/system/message_box.h"
#include "framework/text/text.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "store/ui/confirm_delete_dialog.h"

namespace prefs {

namespace t = fw::text;

bool isValidAccountName(const QString& name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9 ]*[A-Za-z0-9][A-Za-z0-9 ]*$"));
    return allowed.match(name).hasMatch();
}

QString accountNameOfFile(const QString& fileName)
{
    if (!t::eq(t::left(fileName, 6), u"Prefs-") || t::eq(t::left(fileName, 10), u"Prefs-v1.0"))
        return QString();
    const QString rest = t::mid(fileName, 7);
    if (!t::eq(t::right(rest, 4), u".txt"))
        return QString();
    return t::left(rest, t::len(rest) - 4);
}

void PreferencesDialog::AddUserAccountButton_Action(fw::BevelButton&)
{
    const QString name = UserAccountField().text();
    if (t::eq(name, u"Default") || t::eq(name, u"None")) {
        store::reportError(QStringLiteral("You cannot overwrite the 'Default' (or 'None') user login account - please "
                                          "choose a different name."));
        return;
    }
    // The key filter sees typed keys only; a pasted name is checked whole,
    // so it can never name a file outside the data folder.
    if (name.trimmed().isEmpty()) {
        store::reportError(QStringLiteral("Please enter a name for the new user login account."));
        return;
    }
    if (!isValidAccountName(name)) {
        store::reportError(QStringLiteral("A user login account name can hold only letters, digits and blanks - "
                                          "please choose a different name."));
        return;
    }
    const fw::FolderItem folder = mainwindow::mainWindowInstance().PrefFolderFolderItem;
    const QString fileName = QStringLiteral("Prefs-") + name + QStringLiteral(".txt");
    const fw::FolderItem file = folder.child(fileName);
    if (file.isNil())
        return;
    // Account names ignore letter case, so "bob" and "Bob" are one account.
    if (file.exists() || !folder.findChildIgnoringCase(fileName).isNil()) {
        store::reportError(QStringLiteral("This user login account already exists - please choose a different name."));
        return;
    }
    if (!file.createTextFile() || !file.exists()) {
        store::reportError(QStringLiteral("The data file of the new user login account could not be created."));
        return;
    }
    fw::PopupMenu& accounts = UserAccountPopupMenu();
    accounts.addRow(name);
    accounts.setListIndex(accounts.listCount() - 1);
    lock::masterPasswordDialogInstance().UserAccountPopupMenu().addRow(name);
    UserAccountField().setText(QString());
}

void PreferencesDialog::DeleteUserAccountButton_Action(fw::BevelButton&)
{
    fw::PopupMenu& accounts = UserAccountPopupMenu();
    if (accounts.listCount() == 0) {
        store::reportError(QStringLiteral("No user login account is selectable for deletion."));
        return;
    }
    fw::beep();
    store::StoreState& s = store::state();
    s.UserDeletionConfirmed = false;
    fw::showModal(store::confirmDeleteDialogInstance());
    if (!s.UserDeletionConfirmed)
        return;
    s.UserDeletionConfirmed = false;

    const QString chosen = accounts.text();
    const fw::FolderItem folder = mainwindow::mainWindowInstance().PrefFolderFolderItem;
    // The folder's own entries: a link is removed, never what it points to.
    for (long i = 1; i <= folder.trueCount(); ++i) {
        if (i > 1)
            fw::yieldToBackground();
        const fw::FolderItem item = folder.trueItem(i);
        if (item.isNil() || (!item.exists() && !item.isSymLink()))
            continue;
        const QString account = accountNameOfFile(item.name());
        if (account.isEmpty() || !t::eq(account, chosen))
            continue;
        if (!item.remove()) {
            store::reportError(QStringLiteral("An error occurred when trying to delete the user preferences file."));
            continue;
        }
        accounts.removeRow(accounts.listIndex());
        fw::PopupMenu& unlockAccounts = lock::masterPasswordDialogInstance().UserAccountPopupMenu();
        for (int row = 0; row < unlockAccounts.listCount(); ++row) {
            if (t::eq(unlockAccounts.list(row), account)) {
                unlockAccounts.removeRow(row);
                break;
            }
            fw::yieldToBackground();
        }
        break;
    }
    if (accounts.listCount() > 0)
        accounts.setListIndex(accounts.listCount() - 1);
}

void PreferencesDialog::UserAccountPopupMenu_Change(fw::PopupMenu& c)
{
    helpPrefsEnterText(QStringLiteral("Select the user whose account you wish to delete."), c.isEnabled());
}

} // namespace prefs
