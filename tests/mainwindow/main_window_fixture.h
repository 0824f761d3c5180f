/*
 * Gives a test a main window over reset program state and puts recording doubles in place of the
 * windows and services it opens. The doubles append to one shared log, so a test can check the
 * order of calls across several windows. Set-up resets the state first and then installs the
 * doubles in mainwindow::links(), where the modal double also finds the shell. A test sets keys or
 * shell fields, runs a handler or sends an event, and compares the log and the fake URL opener's
 * lists. Tear-down destroys the windows before it resets the links.
 */
#pragma once

// A fresh main window per test, with recording stand-ins for the windows
// and shell services it opens, and small drivers for pointer and key events
// on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>

#include "app/ui/app_state.h"
#include "app/ui/menu_bar.h"
#include "app/ui/shell_links.h"
#include "fw_ui/ui_helpers.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

namespace mwtest {

// Every call of the stand-ins, in order ("importExport.setExportMode(true)").
inline QStringList& calls()
{
    // One list lives for the whole process, so entries pile up until it is cleared. SetUp does
    // that before each test, and a test with several stages has to do it between them.
    static QStringList log;
    return log;
}

class RecordingShell : public app::MainWindowShell {
public:
    void resetAutoLockTimer() override
    {
        calls() << QStringLiteral("shell.resetAutoLockTimer");
        // The call is also passed on, so the shell's own timer handling still runs.
        // clearAutoBackupFiles below is recorded and goes no further, so no file is deleted.
        MainWindowShell::resetAutoLockTimer();
    }
    void clearAutoBackupFiles(const QString& scope) override
    {
        calls() << QStringLiteral("shell.clearAutoBackupFiles(%1)").arg(scope);
    }
    fw::FolderItem userManualFile() const override { return manual; }
    bool userManualPresent() const override { return manualPresent; }
    fw::FolderItem backupFolder() const override { return backups; }

    fw::FolderItem manual;
    bool manualPresent = false;
    fw::FolderItem backups;
};

// A modal stand-in that records where it was when it was shown and the
// suspension flags at that moment.
template <class Base>
class RecordingModal : public testenv::FakePlaced<Base> {
public:
    explicit RecordingModal(QString name)
        : name_(std::move(name))
    {
    }
    // Returns at once instead of waiting for the user, so code after the modal call runs straight
    // away. The shell is looked up in the links at each call and must not be null. The two flags
    // print as 1 or 0, as in "about.showModal at 7,9 suspended=1 modal=1".
    void showModal() override
    {
        const auto& shell = *mainwindow::links().shell;
        calls() << QStringLiteral("%1.showModal at %2,%3 suspended=%4 modal=%5")
                       .arg(name_)
                       .arg(this->left())
                       .arg(this->top())
                       .arg(shell.autoLockSuspended())
                       .arg(shell.modalDialogOpen());
    }

protected:
    QString name_;
};

class RecordingImportExport : public RecordingModal<mainwindow::ImportExportWindow> {
public:
    RecordingImportExport()
        : RecordingModal(QStringLiteral("importExport"))
    {
    }
    void setExportMode(bool on) override
    {
        calls() << QStringLiteral("importExport.setExportMode(%1)").arg(on ? "true" : "false");
    }
    void formatMenuChange() override { calls() << QStringLiteral("importExport.formatMenuChange"); }
};

class RecordingMonitor : public mainwindow::MonitorWindow {
public:
    void show() override { calls() << QStringLiteral("monitor.show"); }
    void clearLog() override { calls() << QStringLiteral("monitor.clearLog"); }
};

class RecordingQuickStart : public testenv::FakePlaced<mainwindow::QuickStartWindow> {
public:
    void showBeside(const QWidget& window) override
    {
        calls() << QStringLiteral("quickStart.showBeside ") + window.metaObject()->className();
    }
};

// The lists are real storage which the restore command fills and a test reads afterwards. They
// outlive a call, so a second restore command meets the rows of the first.
class RecordingRestore : public RecordingModal<mainwindow::RestoreWindow> {
public:
    RecordingRestore()
        : RecordingModal(QStringLiteral("restore"))
    {
    }
    fw::Array<fw::FolderItem>& fileRefArray() override { return files_; }
    store::PopupRows& restoreDayPopupMenu() override { return days_; }

private:
    fw::Array<fw::FolderItem> files_;
    testenv::MemoryPopupRows days_;
};

// The links and this struct share ownership, so a test can still read or reinstall a double after
// the links have been reset.
struct Recorders {
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<RecordingModal<mainwindow::AboutWindow>> about =
        std::make_shared<RecordingModal<mainwindow::AboutWindow>>(QStringLiteral("about"));
    std::shared_ptr<RecordingModal<mainwindow::PreferencesWindow>> preferences =
        std::make_shared<RecordingModal<mainwindow::PreferencesWindow>>(QStringLiteral("preferences"));
    std::shared_ptr<RecordingImportExport> importExport = std::make_shared<RecordingImportExport>();
    std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>();
    std::shared_ptr<RecordingQuickStart> quickStart = std::make_shared<RecordingQuickStart>();
    std::shared_ptr<RecordingRestore> restore = std::make_shared<RecordingRestore>();

    void install()
    {
        auto& n = mainwindow::links();
        n.shell = shell;
        n.about = about;
        n.preferences = preferences;
        n.importExport = importExport;
        n.monitor = monitor;
        n.quickStart = quickStart;
        n.restore = restore;
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::resetState();
        app::resetState();
        transfer::resetState();
        // Must come before the installs below, since it would replace what they put into the
        // links.
        testenv::resetLinks();
        // The store reaches the main window the tests drive.
        store::links().mainWindow = mainwindow::windowForStore();
        rec.install();
        calls().clear();
        // The fakes outlast a test, so a key left down or an opened address would otherwise carry
        // over into the next one.
        testenv::fakeKeyboard()->shiftDown = false;
        testenv::fakeKeyboard()->controlDown = false;
        testenv::fakeUrlOpener()->urls.clear();
        testenv::fakeUrlOpener()->files.clear();
        testenv::fakeScreen()->bits = 32;
    }

    void TearDown() override
    {
        // Windows go while the doubles are still linked, and pending events are drained before the
        // state they might use is reset.
        testenv::destroyAllWindows();
        testenv::drainEvents();
        app::resetMenuInstanceForTesting();
        testenv::resetLinks();
        store::resetState();
    }

    // The first call builds the window, and later calls return the same one until it is closed.
    mainwindow::MainWindow& window() { return mainwindow::mainWindowInstance(); }

    // The shell finds the source tree's user manual, whose pages the maker's
    // addresses name by default.
    void useSourceManual()
    {
        rec.shell->manual = fw::FolderItem(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/contents.html"));
        rec.shell->manualPresent = true;
    }
    // A page of that manual as the address that opens it.
    static QString manualPage(const QString& page, const QString& anchor = QString())
    {
        QUrl url = QUrl::fromLocalFile(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/") + page);
        // Page support.html with anchor contact ends in support.html#contact; without an anchor no
        // '#' is added.
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        return url.toString();
    }

    QStringList urls() const
    {
        QStringList out;
        for (const QUrl& u : testenv::fakeUrlOpener()->urls)
            out << u.toString();
        return out;
    }

    Recorders rec;
};

using uitest::activate;
using uitest::sendMouse;
using uitest::typeKey;
using uitest::waitUntil;

// The pointer entering and leaving a control.
inline void enter(QWidget* w)
{
    const QPointF p(1, 1);
    QEnterEvent e(p, w->mapToGlobal(p), w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

inline void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace mwtest
