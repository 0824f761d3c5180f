#pragma once

// tests/peers/web_peer.py as the online-sync tests use it: the maker's five
// scripts on a free loopback port, the build setting of the maker's web
// server pointing at it while the peer lives, and its switches.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

class OnlineSyncPeer {
public:
    // Starts the peer; a slow answer comes after `slowSeconds`.
    explicit OnlineSyncPeer(double slowSeconds = 30);
    ~OnlineSyncPeer();

    bool isRunning() const { return port_ > 0; }
    // "127.0.0.1:<port>".
    QString host() const;

    // From now on `script` answers `answer`: a word, "=empty", "=slow" or
    // "=status:<code>"; an empty answer puts the script back.
    bool setSwitch(const QString& script, const QString& answer);
    // Posts a form to a script and answers the reply's body (empty when no
    // reply came).
    QByteArray post(const QString& script, const QString& formBody);

private:
    QTemporaryDir root_;
    QProcess process_;
    int port_ = 0;
};

} // namespace testenv
