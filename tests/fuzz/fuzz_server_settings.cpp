// Fuzz target: the central-server settings file ("QNServer.txt") as the
// start-up reads it: its two layers, then the stored settings taken from
// the tagged text and checked. Any input must give a result, never a crash,
// in time and memory proportional to its size; what was read, saved by the
// program's writer and read again, gives the same settings (each without
// angle brackets, which the writer never stores).
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/tagged_text.h"
#include "support/fakes_core.h"

namespace {

// The stored settings, the two of the certificate pin last.
QStringList storedSettings()
{
    const server::ServerState& s = server::state();
    return { s.QNServerUserName,       s.QNServerEmailAddress,  s.QNServerDepartment,        s.QNServerOrganisation,
             s.QNServerIPAddress,      s.QNServerComputerName,  s.QNServerComputerSignature, s.QNServerNextSyncPeriod,
             s.QNServerNextSyncOffset, s.QNServerPinnedAddress, s.QNServerCertificatePin };
}

void loadFrom(const QString& path)
{
    server::resetState();
    server::state().QNServerSettingsFile = fw::FolderItem(path);
    server::loadQNServerPrefs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The in-memory stand-in of the settings window the reader fills.
    static const bool prepared = [] {
        testenv::installCoreFakes();
        return true;
    }();
    (void)prepared;
    // Each input starts from fresh fakes, so none sees what another left.
    testenv::resetCoreFakes();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QNServer.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    loadFrom(path);
    const QStringList read = storedSettings();
    fuzzcheck::require(server::state().QNServerIPAddress.size() <= qsizetype(size), "no setting longer than the file");

    QStringList expected;
    for (const QString& value : read)
        expected << server::withoutAngleBrackets(value);
    // The pin is kept only as a pair.
    if (read.at(9).isEmpty() || read.at(10).isEmpty())
        expected[9] = expected[10] = QString();
    server::saveQNServerPrefs();
    loadFrom(path);
    fuzzcheck::require(storedSettings() == expected, "the saved settings read back the same");
    return 0;
}
