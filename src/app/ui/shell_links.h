#pragma once

#include <memory>

#include "mainwindow/ui/links.h"

namespace store {
class ShellServices;
}
namespace lock {
class ShellServices;
}
namespace server {
class ShellLink;
}
namespace transfer {
class ShellLink;
}

// The application shell as the other parts of the program reach it: its
// module state, routines, about window and diagnostic monitor. The wiring
// (app::wireProgram) plugs these into the other parts' links.
namespace app {

// The shell as the main window reaches it.
class MainWindowShell : public mainwindow::ShellServices {
public:
    void resetAutoLockTimer() override;
    void setAutoLockSuspended(bool on) override;
    bool autoLockSuspended() const override;
    void setModalDialogOpen(bool on) override;
    bool modalDialogOpen() const override;
    // The version start-up recorded, else the program's own.
    QString programVersion() const override;
    fw::FolderItem userManualFile() const override;
    bool userManualPresent() const override;
    fw::FolderItem backupFolder() const override;
    void clearAutoBackupFiles(const QString& scope) override;
    // Before the launch sets them, the colours are black and dark red.
    QColor helpTextColor() const override;
    QColor helpTextAlertColor() const override;
    QCursor linkCursor() const override;
    QString formatCompactDate(const fw::Date& date) const override;
    QString formatLongDate(const fw::Date& date) const override;
    QString formatShortTime(const fw::Date& date) const override;
};

std::shared_ptr<store::ShellServices> shellForStore();
std::shared_ptr<mainwindow::ShellServices> shellForMainWindow();
std::shared_ptr<mainwindow::AboutWindow> aboutForMainWindow();
std::shared_ptr<mainwindow::MonitorWindow> monitorForMainWindow();
std::shared_ptr<lock::ShellServices> shellForLock();
std::shared_ptr<server::ShellLink> shellForServer();
std::shared_ptr<transfer::ShellLink> shellForTransfer();

} // namespace app
