#pragma once

// The loopback peers of tests/peers/ as the tests start them: a Python
// script under /usr/bin/python3 whose first line on standard output is
// "PORT <n>" once it listens on 127.0.0.1.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testenv {

// Starts the peer with the arguments (the script first) and waits for its
// port; 0 when it did not start or printed something else, with the reason
// in `why`.
int startLoopbackPeer(QProcess& process, const QStringList& arguments, QString* why = nullptr);

// Ends a running peer: SIGTERM, then SIGKILL when it lingers.
void stopLoopbackPeer(QProcess& process);

} // namespace testenv
