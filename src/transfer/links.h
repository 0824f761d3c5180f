#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// What the job state and the importers need of other parts of the program:
// the application shell (monitor, idle lock), the running job's context and
// the windows that show an import's outcome. The program's start-up wiring
// (app::wireProgram) installs the program's own implementations in links(),
// and tests install fakes.
namespace transfer {

class ShellLink {
public:
    virtual ~ShellLink() = default;
    // MonitorDialog.WriteMessage(show, text): a line appears only while the
    // monitor is open and `show` is true.
    virtual void writeMonitorMessage(bool show, const QString& text) = 0;
    // Holds the idle lock off while a modal window is shown.
    virtual void setAutoLockSuspended(bool on) = 0;
    // resetAutoLockTimer: releases the hold and restarts the idle countdown.
    virtual void resetAutoLockTimer() = 0;
};

// The request context of the job engine as the distribution import reads it.
class JobContextLink {
public:
    virtual ~JobContextLink() = default;
    // CurrentJobName: the job whose run or request is current.
    virtual QString currentJobName() const = 0;
};

// The windows that show what an import did.
class ImportWindowsLink {
public:
    virtual ~ImportWindowsLink() = default;
    // A new change report (SyncInfoDialog) with MessageWindowTitle and
    // MessageWindowText, one row per line, collapsed; returns when the user
    // has closed it.
    virtual void showChangeReport(const QStringList& lines) = 0;
    // The auto-distribution window's status line.
    virtual void setAutoDistributionStatus(const QString& text) = 0;
    // The import indicator of the main window and the floater for 5 s.
    virtual void showImportIndicator() = 0;
    // Hides the import/export window after an encrypted data import.
    virtual void hideImportExportWindow() = 0;
};

struct Links {
    std::shared_ptr<ShellLink> shell;
    std::shared_ptr<JobContextLink> jobs;
    std::shared_ptr<ImportWindowsLink> importWindows;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace transfer
