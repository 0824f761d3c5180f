#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "distribution/job_list.h"
#include "framework/files/folder_item.h"
#include "support/fake_links.h"

namespace jobtest {

// The job engine's neighbours as the fakes installed for this test.
testenv::FakeJobWindows& windows();
testenv::FakeTransferServer& server();
// Lines written to the monitor (and the activity log's echo), in order.
QStringList& monitorLines();

// The job queue's entries, head first.
QStringList queued();

// Appends a job to the saved list.
void addJob(const QString& name, const QString& type, const QString& every, const QString& location,
            const QString& categories = QString(), const QString& password = QStringLiteral("jobpass"));

// Fresh job engine, store, server and list state for every test, with a
// temporary folder for files.
class JobTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fw::FolderItem file(const QString& name) const;
    QTemporaryDir dir_;
};

// Runs Qt's events (real time) until `done` holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& done, int ms = 10000);

// tests/peers/web_peer.py on a free loopback port, serving `root`.
class WebPeer {
public:
    ~WebPeer();
    bool start(const QString& root);
    // "127.0.0.1:<port>" and a path below it.
    QString hostPath(const QString& path) const;

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace jobtest
