// The Backup menu's commands: an encrypted copy of the data to a chosen
// file, clearing the account's automatic backups, and choosing one of them
// to restore.
#include <QStringList>

#include <algorithm>
#include <numeric>

#include "framework/system/file_chooser.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "mainwindow/document_file_types.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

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
    std::vector<fw::FolderItem> files;
    std::vector<double> stamps;
    const QString account = store::state().UserNameAccount;
    for (const fw::FolderItem& item : folder.items()) {
        // "PrefsDOW-", account, "-", seconds, ".txt"
        const QString name = item.name();
        const QString base = t::left(name, t::len(name) - 4);
        if (t::eq(t::nthField(base, u"-", 2), account) && t::eq(t::left(name, 8), u"PrefsDOW")) {
            files.push_back(item);
            stamps.push_back(fw::val(t::nthField(base, u"-", 3)));
        }
    }

    // Oldest first, the files carried along. A reused window is refilled.
    std::vector<size_t> order(stamps.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return stamps[a] < stamps[b]; });
    fw::Array<fw::FolderItem>& fileRefArray = restore.fileRefArray();
    fileRefArray.clear();
    std::vector<double> sortedStamps;
    for (size_t i : order) {
        fileRefArray.append(files[i]);
        sortedStamps.push_back(stamps[i]);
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
