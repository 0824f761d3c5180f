#include "framework/files/atomic_replace.h"

#include <QFile>
#include <QSaveFile>

namespace fw {

namespace {
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error)
{
    if (file.isNil())
        return fail(error, QStringLiteral("No file to write."));
    if (file.isDirectory())
        return fail(error, QStringLiteral("%1 is a folder.").arg(file.path()));
    QSaveFile out(file.path());
    // Never fall back to writing the target in place: that is what would
    // leave a short file behind.
    out.setDirectWriteFallback(false);
    // Unbuffered, so a short write (a full disk, a file-size limit) shows in
    // write()'s count: a buffered QSaveFile flushes at commit() and takes a
    // short write there for success, renaming a truncated file over the
    // target.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("Cannot create a file beside %1: %2").arg(file.path(), out.errorString()));
    // The temporary file takes this mode; the rename carries it to the target.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (out.write(bytes) != bytes.size()) {
        const QString why = out.errorString();
        out.cancelWriting();
        out.commit(); // removes the temporary file
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(file.path(), why));
    }
    if (!out.commit())
        return fail(error, QStringLiteral("Cannot replace %1: %2").arg(file.path(), out.errorString()));
    if (error)
        error->clear();
    return true;
}

} // namespace fw
