#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/ui/pending_links.h"
#include "framework/files/folder_item.h"
#include "info/ui/info_links.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/job_links.h"
#include "server/ui/server_links.h"
#include "store/store_state.h"
#include "support/scratch_disk.h"
#include "support/ui/fake_window_links.h"

namespace mainwindow {
class MainWindow;
}

namespace locktest {

// What the lock asked of the central-server client, the job scheduler, the
// news window and the floater.
struct Calls {
    int syncJobsAdded = 0;
    int validateSent = 0;
    int resyncs = 0;
    int newsRequests = 0;
    int queuedWorkStopped = 0;
    QStringList documentsOpened;
    QStringList monitorLines;
};

struct RecordingServer : server::ServerForLock {
    explicit RecordingServer(Calls& c)
        : calls(c)
    {
    }
    QString syncPeriod() const override { return period; }
    QString address() const override { return QStringLiteral("127.0.0.1"); }
    void addQNServerSyncJobs() override { ++calls.syncJobsAdded; }
    bool doQNSCommand(int32_t code, const QString&, bool) override
    {
        if (code == 0)
            ++calls.validateSent;
        return true;
    }
    Calls& calls;
    QString period;
};

struct RecordingJobs : mainwindow::JobsForLock {
    explicit RecordingJobs(Calls& c)
        : calls(c)
    {
    }
    void resyncQuarterMinuteTimer() override { ++calls.resyncs; }
    void stopQueuedWork() override { ++calls.queuedWorkStopped; }
    Calls& calls;
};

struct RecordingNews : info::NewsForLock {
    explicit RecordingNews(Calls& c)
        : calls(c)
    {
    }
    void getLatestNews() override { ++calls.newsRequests; }
    Calls& calls;
};

struct RecordingFloater : lock::FloaterServices {
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void setLockButtonVisible(bool v) override { lockButtonVisible = v; }
    bool visible = false;
    bool lockButtonVisible = false;
};

struct RecordingShell : testenv::FakeLockShell {
    explicit RecordingShell(Calls& c)
        : calls(c)
    {
    }
    void openDocument(const fw::FolderItem& file) override
    {
        calls.documentsOpened.append(file.name());
        if (onOpenDocument)
            onOpenDocument(file);
    }
    void writeMonitorMessage(bool show, const QString& text) override
    {
        if (show)
            calls.monitorLines.append(text);
    }
    Calls& calls;
    std::function<void(const fw::FolderItem&)> onOpenDocument;
};

// Fresh module state, window seams and a data folder for every test; the
// main window exists (hidden) with that folder as its data folder.
class LockTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    mainwindow::MainWindow& main();
    fw::FolderItem dataFolder() const;
    fw::FolderItem prefsFile() const;
    // An empty file, as the preferences window makes for a new account.
    static bool makeEmptyFile(const fw::FolderItem& file);

    // A program that has just read its data file: the settings applied, the
    // core block kept for the unlock, as a fresh start leaves them.
    void startWith(const fw::FolderItem& file);
    // Writes a data file of version 2.0 with this password, these recovery
    // questions and answers and one service, as the editor's Save does.
    void writeDataFile(const QString& password, const store::TextArray& questions, const store::TextArray& answers);

    // Every unlock window from now on is answered with this password.
    static void unlockWith(const QString& password);
    // The program started on a data file with this password and one
    // service, and unlocked with it (fails the test when it stays locked).
    void startUnlocked(const QString& password);
    // The user picks a row of the unlock window's account pop-up.
    static void pickAccount(const QString& account);
    // The application's Open Document, for the account switch: the file is
    // read and loaded.
    void loadOpenedDocuments();
    // The data file moves to a small disk of its own (a tmpfs of `size`),
    // which can be filled or made read-only; false where no disk can be
    // mounted here. The test's end makes it writable and lets it go.
    bool moveToScratchDisk(const QString& size);
    std::unique_ptr<testenv::ScratchDisk> disk;

    // The first service's name in the data file as it is on disk, opened
    // with this password (the settings in memory become the file's).
    static QString savedFirstServiceName(const QString& password);

    Calls calls;
    std::shared_ptr<RecordingServer> server;
    std::shared_ptr<RecordingJobs> jobs;
    std::shared_ptr<RecordingFloater> floater;
    std::shared_ptr<RecordingShell> shell;

private:
    QTemporaryDir dir_;
};

} // namespace locktest
