#include "framework/files/atomic_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace fw {

namespace {
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QString reasonFor(int code, const QString& qtText)
{
    switch (code) {
    case 0: return qtText;
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EROFS: return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM: return QStringLiteral("the folder is read-only or may not be written by this user");
    case EFBIG: return QStringLiteral("the file is too large");
    case EISDIR: return QStringLiteral("there is a folder in its place");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("its folder does not exist");
    default: return QString::fromLocal8Bit(std::strerror(code));
    }
}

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
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString why = reasonFor(errno, out.errorString());
        return fail(error, QStringLiteral("Cannot create a file beside %1: %2.").arg(file.path(), why));
    }
    // The temporary file takes this mode; the rename carries it to the target.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    errno = 0;
    if (out.write(bytes) != bytes.size()) {
        const QString why = reasonFor(errno, out.errorString());
        out.cancelWriting();
        out.commit(); // removes the temporary file
        return fail(error, QStringLiteral("Cannot write %1: %2.").arg(file.path(), why));
    }
    errno = 0;
    if (!out.commit()) {
        const QString why = reasonFor(errno, out.errorString());
        return fail(error, QStringLiteral("Cannot replace %1: %2.").arg(file.path(), why));
    }
    if (error)
        error->clear();
    return true;
}

int removeSaveTemporaries(const FolderItem& folder, const std::function<bool(const QString&)>& isOwnFile)
{
    if (folder.isNil() || !folder.isDirectory())
        return 0;
    // Six random letters and digits; a suffix of small letters alone reads
    // as a word ("backup") and is left alone, at the price of now and then
    // missing a temporary whose random letters all came out small.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.(?=[a-z]*[A-Z0-9])[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder.path());
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System)) {
        const QRegularExpressionMatch m = temporary.match(entry.fileName());
        if (m.hasMatch() && isOwnFile(m.captured(1)) && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace fw
