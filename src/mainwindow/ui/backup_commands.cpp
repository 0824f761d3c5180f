// The Backup menu's commands: an encrypted copy of the data to a chosen
// file, clearing the account's automatic backups, and choosing one of them
// to restore.
#include <QStringList>

#include "framework/system/file_chooser.h"
#include "framework/time/clock.h"
#include "mainwindow/document_file_types.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/restore_list.h"
#include "store/store_state.h"

namespace mainwindow {

namespace {

// "Prefs-Default- Backup 0905 3Mar2026.txt": the account, the time as
// hours and minutes, and the compact date.
QString proposedBackupName(const QString& account, const fw::Date& now)
{
    return QStringLiteral("Prefs-") + account + QStringLiteral("- Backup ")
           + QStringLiteral("%1%2").arg(now.hour(), 2, 10, QLatin1Char('0')).arg(now.minute(), 2, 10, QLatin1Char('0'))
           + QLatin1Char(' ') + links().shell->formatCompactDate(now) + QStringLiteral(".txt");
}

} // namespace

bool MainWindow::BackupBackupServiceData_Action()
{
    const store::StoreState& s = store::state();
    fw::FileChooserRequest request;
    request.mode = fw::FileChooserRequest::Mode::Save;
    // Text files, as the data file itself is named.
    request.filter = fileTypeFilter(QStringLiteral("text/plain"), true);
    request.proposedName = proposedBackupName(s.UserNameAccount, fw::now());
    const std::optional<QString> chosen = fw::chooseFile(request);
    if (!chosen)
        return true;
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    // A backup is always written, whatever the needs-saving state of the
    // data; a failure is reported by the writer.
    store::saveEncryptedDataFile(fw::FolderItem(*chosen), text.toUtf8(), false, store::SaveGuard::Always);
    return true;
}

bool MainWindow::BackupClearAutoBackupFiles_Action()
{
    links().shell->clearAutoBackupFiles(QStringLiteral("CurrentUser"));
    return true;
}

bool MainWindow::BackupRestoreServiceData_Action()
{
    ShellServices& shell = *links().shell;
    const fw::FolderItem folder = shell.backupFolder();
    if (folder.isNil() || !folder.exists())
        return true;

    RestoreWindow& restore = *links().restore;
    // Oldest first. A reused window is refilled.
    fw::Array<fw::FolderItem>& fileRefArray = restore.fileRefArray();
    fileRefArray.clear();
    std::vector<double> sortedStamps;
    for (const store::RestorableBackup& backup :
         store::restorableBackups(folder.items(), store::state().UserNameAccount)) {
        fileRefArray.append(backup.file);
        sortedStamps.push_back(backup.stamp);
    }

    // Newest first: row k belongs to file (count - 1 - k).
    store::PopupRows& days = restore.restoreDayPopupMenu();
    days.deleteAllRows();
    for (auto it = sortedStamps.rbegin(); it != sortedStamps.rend(); ++it) {
        const fw::Date date = fw::Date::fromTotalSeconds(*it);
        days.addRow(shell.formatShortTime(date) + QLatin1Char(' ') + shell.formatLongDate(date));
    }

    if (days.listCount() > 0) {
        days.setListIndex(0);
        restore.showModal();
    } else {
        store::reportError(QStringLiteral("There is no data to restore."));
    }
    return true;
}

} // namespace mainwindow
