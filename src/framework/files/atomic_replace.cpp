#include "framework/files/atomic_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    if (!out.open(QIODevice::WriteOnly))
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
