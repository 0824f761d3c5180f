// Fuzz target: the central-server settings file ("QNServer.txt") as the
// start-up reads it: its two layers, then the stored settings taken from
// the tagged text and checked. Any input must give a result, never a crash,
// in time and memory proportional to its size.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "server/server_state.h"
#include "server/settings_file.h"
#include "support/fakes_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The in-memory stand-in of the settings window the reader fills.
    static const bool prepared = [] {
        testenv::installCoreFakes();
        return true;
    }();
    (void)prepared;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QNServer.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    server::resetState();
    server::state().QNServerSettingsFile = fw::FolderItem(path);
    server::loadQNServerPrefs();
    // Nothing read is longer than the file that held it.
    return server::state().QNServerIPAddress.size() <= qsizetype(size) ? 0 : 1;
}
