// The main window's entry points of the distribution import, which callers
// reach through mainWindowInstance().
#include "mainwindow/ui/main_window.h"
#include "transfer/distribution_import.h"

namespace mainwindow {

QString MainWindow::autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName)
{
    return transfer::autoImportFolderItem(file, text, jobName);
}

int32_t MainWindow::autoImportErrorCode(const QString& word)
{
    return transfer::autoImportErrorCode(word);
}

} // namespace mainwindow
