#include "framework/files/atomic_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "framework/files/file_rights.h"

namespace fw {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString systemReason()
{
    const int code = errno;
    return reasonFor(code, QString::fromLocal8Bit(std::strerror(code)));
}

// The target with its symbolic links followed, as a replacement writes the
// file a link points to and keeps the link.
QString followLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Six letters and digits with at least one capital or digit, so that the
// clean-up's pattern, which leaves names of small letters alone, always
// knows the file.
QString temporarySuffix()
{
    static const char16_t alphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix(6, u'a');
    bool marked = false;
    while (!marked) {
        for (QChar& c : suffix) {
            c = QChar(alphabet[QRandomGenerator::global()->bounded(62)]);
            marked = marked || !c.isLower();
        }
    }
    return suffix;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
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

FileReplacement::FileReplacement(const FolderItem& target, int newModeOutside)
    : target_(target)
    , newModeOutside_(newModeOutside)
{
}

FileReplacement::~FileReplacement()
{
    cancel();
}

void FileReplacement::cancel()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
}

bool FileReplacement::open(QString* error)
{
    cancel();
    if (target_.isNil())
        return fail(error, QStringLiteral("No file to write."));
    if (target_.isDirectory())
        return fail(error, QStringLiteral("%1 is a folder.").arg(target_.path()));
    final_ = followLinks(target_.path());
    const FolderItem final(final_);
    if (isInOwnerOnlyFolder(target_)) {
        // A save killed before its rename left its copy; the name is the
        // program's own beside its own file, so it goes now rather than at
        // the next start.
        const QString name = final.name();
        removeSaveTemporaries(final.parent(), [&name](const QString& owner) { return owner == name; });
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = final_ + u'.' + temporarySuffix();
        // Owner-only from its first moment: what is written into it is not
        // readable by others through a descriptor opened early.
        fd_ = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return fail(error, QStringLiteral("Cannot create a file beside %1: %2.").arg(target_.path(), systemReason()));
}

bool FileReplacement::write(QByteArrayView bytes, QString* error)
{
    if (fd_ < 0)
        return fail(error, QStringLiteral("Cannot write %1: it is not open.").arg(target_.path()));
    errno = 0;
    if (writeAll(fd_, bytes))
        return true;
    const QString why = systemReason();
    cancel();
    return fail(error, QStringLiteral("Cannot write %1: %2.").arg(target_.path(), why));
}

bool FileReplacement::commit(QString* error)
{
    if (fd_ < 0)
        return fail(error, QStringLiteral("Cannot replace %1: it is not open.").arg(target_.path()));
    const QByteArray finalName = QFile::encodeName(final_);
    struct stat old {};
    mode_t mode = 0600;
    if (!isInOwnerOnlyFolder(target_) && !isInOwnerOnlyFolder(FolderItem(final_))) {
        if (::stat(finalName.constData(), &old) == 0)
            mode = old.st_mode & 0777;
        else
            mode = newModeOutside_ >= 0 ? mode_t(newModeOutside_) & 0777 & ~currentUmask()
                                        : newFileMode(FolderItem(final_));
    }
    errno = 0;
    if (::fsync(fd_) != 0 || ::fchmod(fd_, mode) != 0 || ::close(std::exchange(fd_, -1)) != 0
        || ::rename(QFile::encodeName(temporary_).constData(), finalName.constData()) != 0) {
        const QString why = systemReason();
        cancel();
        return fail(error, QStringLiteral("Cannot replace %1: %2.").arg(target_.path(), why));
    }
    temporary_.clear();
    if (error)
        error->clear();
    return true;
}

bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error)
{
    FileReplacement out(file);
    if (!out.open(error) || !out.write(bytes, error) || !out.commit(error))
        return false;
    return true;
}

int removeSaveTemporaries(const FolderItem& folder, const std::function<bool(const QString&)>& isOwnFile)
{
    if (folder.isNil() || !folder.isDirectory())
        return 0;
    // Six random letters and digits; a suffix of small letters alone reads
    // as a word ("backup") and is left alone. This program's temporaries
    // always hold a capital or a digit; those of older builds, whose random
    // letters now and then all came out small, wait for the user.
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
