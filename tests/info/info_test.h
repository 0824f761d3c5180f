#pragma once

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "framework/files/folder_item.h"

namespace infotest {

// Fresh news, quick-start, store, server and job state for every test, no
// window left from an earlier one, and "News.txt" in a folder of its own.
class InfoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fw::FolderItem newsFile() const;
    // What "News.txt" holds ("" when there is none).
    QString storedNews() const;
    void storeNews(const QString& text) const;

    QTemporaryDir dir_;
};

// tests/peers/news_peer.py: the maker's news script on a free loopback
// port. How it answers is set by control(), read again at every request.
class NewsPeer {
public:
    ~NewsPeer();
    bool start();
    // "127.0.0.1:<port>".
    QString host() const;
    // Rewrites the peer's control file ({"news", "reply", "status", "delay"}).
    void control(const QJsonObject& doc);
    // The requests received so far, oldest first.
    QList<QJsonObject> requests() const;
    // A news file of the given kind made by the peer's own writer.
    QString file(const QString& kind, const QString& news) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

} // namespace infotest
