// Fuzz target: the data folder's lock file as a refused program reads it to
// name the holder. Whatever the file holds, the holder's words stay short
// and on one line, and what a holder writes names it again.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "framework/files/folder_lock.h"
#include "fuzz_checks.h"

using fuzzcheck::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString holder = fw::describeLockHolder(bytes);
    require(holder.size() <= 100, "the holder's words stay short");
    require(!holder.contains(u'\n') && !holder.contains(u'\r'), "the holder's words stay on one line");
    require(holder.isEmpty() || holder.startsWith(QLatin1String("process ")), "the holder is a process");

    // The rest of the input as a host name, written and read back.
    const QString host = QString::fromUtf8(bytes.mid(1)).left(32);
    const QString written = fw::describeLockHolder(fw::lockHolderText(4242, host));
    require(written.startsWith(QLatin1String("process 4242")), "a holder's own line names its process");
    require(written.size() <= 100, "a holder's own line stays short");
    return 0;
}
