#include "framework/files/atomic_replace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Every temporary file's name begins so; no user names a file that way.
constexpr QLatin1StringView kTemporaryMark(".quendrel-save.");
constexpr qsizetype kRandomLength = 6;
// The longest name a Linux file system takes, in bytes.
constexpr qsizetype kNameMax = 255;

bool isRandomPart(QStringView part)
{
    if (part.size() != kRandomLength)
        return false;
    for (const QChar c : part)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

QString randomPart()
{
    static const char16_t alphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random(kRandomLength, u'a');
    for (QChar& c : random)
        c = QChar(alphabet[QRandomGenerator::global()->bounded(62)]);
    return random;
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

int lockWithoutWaiting(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new temporary file is locked, and still under its name: a clean-up
// that opened it between its making and its lock may have removed it. A
// file system without locks leaves it unlocked (its program then runs only
// on the user's word that no other one uses the folder).
bool lockedUnderItsName(int fd, const QByteArray& name)
{
    if (lockWithoutWaiting(fd) != 0 && errno == EWOULDBLOCK)
        return false;
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(opened, named);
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
    replaced_ = false;
    if (target_.isNil())
        return fail(error, QStringLiteral("No file to write."));
    if (target_.isDirectory())
        return fail(error, QStringLiteral("%1 is a folder.").arg(target_.path()));
    final_ = followLinks(target_.path());
    const FolderItem final(final_);
    if (!target_.isSymLink() && isInOwnerOnlyFolder(target_)) {
        // A save killed before its rename left its copy; the name is the
        // program's own beside its own file, so it goes now rather than at
        // the next start. A target that is a link is written in the folder
        // it points to, which is the user's and never cleaned.
        const QString name = final.name();
        removeSaveTemporaries(final.parent(), [&name](const QString& owner) { return owner == name; });
    }
    const QString folder = final.parent().path() + u'/';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + saveTemporaryName(final.name(), randomPart());
        // Owner-only from its first moment: what is written into it is not
        // readable by others through a descriptor opened early.
        const QByteArray name = QFile::encodeName(candidate);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
        if (fd_ < 0)
            continue;
        // Held locked until it is renamed or removed, so that no clean-up
        // (this program's or, where a file system cannot lock, another's)
        // takes it for a killed save's.
        if (lockedUnderItsName(fd_, name)) {
            temporary_ = candidate;
            return true;
        }
        ::close(std::exchange(fd_, -1));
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
    if (::fsync(fd_) != 0 || ::fchmod(fd_, mode) != 0
        || ::rename(QFile::encodeName(temporary_).constData(), finalName.constData()) != 0) {
        const QString why = systemReason();
        cancel();
        return fail(error, QStringLiteral("Cannot replace %1: %2.").arg(target_.path(), why));
    }
    temporary_.clear();
    replaced_ = true;
    // The rename lives in the folder's entries, which the file's flush does
    // not write: without this a power loss can bring the old file back. The
    // file stays open until then: a folder this user may not read is
    // flushed through it.
    QString why;
    const bool flushed = flushFolder(FolderItem(final_).parent().path(), &why, fd_);
    if (::close(std::exchange(fd_, -1)) != 0 && flushed)
        why = systemReason();
    if (!flushed || !why.isEmpty())
        return fail(error,
                    QStringLiteral("Cannot make sure that the new %1 is on the disk: %2.").arg(target_.path(), why));
    if (error)
        error->clear();
    return true;
}

bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error, bool* replaced)
{
    FileReplacement out(file);
    const bool done = out.open(error) && out.write(bytes, error) && out.commit(error);
    if (replaced)
        *replaced = out.replaced();
    return done;
}

QString saveTemporaryName(const QString& target, const QString& random)
{
    // The mark and the random part always fit; the target's name is cut
    // short (a name near the limit has no room), which leaves such a
    // temporary to the user rather than to the clean-up.
    const qsizetype room = kNameMax - kTemporaryMark.size() - 1 - QFile::encodeName(random).size();
    QString owner = target;
    while (!owner.isEmpty() && QFile::encodeName(owner).size() > room) {
        owner.chop(1);
        if (!owner.isEmpty() && owner.back().isHighSurrogate())
            owner.chop(1);
    }
    return kTemporaryMark + owner + u'.' + random;
}

QString saveTemporaryTarget(const QString& name)
{
    if (!name.startsWith(kTemporaryMark))
        return QString();
    const QStringView rest = QStringView(name).mid(kTemporaryMark.size());
    if (rest.size() < kRandomLength + 2 || rest.at(rest.size() - kRandomLength - 1) != u'.'
        || !isRandomPart(rest.right(kRandomLength)))
        return QString();
    return rest.left(rest.size() - kRandomLength - 1).toString();
}

bool flushFolder(const QString& folder, QString* why, int fileInIt)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder this user may write in but not read cannot be opened to
        // be flushed; its file system as a whole can, through a file in it.
        if (errno != EACCES || fileInIt < 0)
            return fail(why, systemReason());
        int result = 0;
        do
            result = ::syncfs(fileInIt);
        while (result != 0 && errno == EINTR);
        return result == 0 || fail(why, systemReason());
    }
    int result = 0;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    const int code = result == 0 ? 0 : errno;
    ::close(fd);
    // File systems that cannot flush a folder say so by these. A read-only
    // disk is not among them: the rename before was written on it, and a
    // file system that stops its journal on an error and turns read-only
    // answers so to the flush that did not reach the disk.
    if (code == 0 || code == EINVAL || code == EBADF || code == ENOTSUP)
        return true;
    errno = code;
    return fail(why, systemReason());
}

int removeSaveTemporaries(const FolderItem& folder, const std::function<bool(const QString&)>& isOwnFile)
{
    if (folder.isNil())
        return 0;
    // The entries are looked at and removed relative to the folder itself,
    // so a link among them is never followed.
    const int dirFd = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    std::vector<QByteArray> marked;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        const QString owner = saveTemporaryTarget(QFile::decodeName(raw));
        if (!owner.isEmpty() && isOwnFile(owner))
            marked.push_back(raw);
    }
    const uid_t me = ::geteuid();
    int removed = 0;
    for (const QByteArray& name : marked) {
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // What a save made: a plain file of this user's that has no other
        // name. Anything else that wears the mark was put there by hand.
        if (!S_ISREG(st.st_mode) || st.st_uid != me || st.st_nlink != 1)
            continue;
        // A save that is still writing it holds it locked: only a file whose
        // lock can be had, and that still bears the name, is a killed save's.
        // One that cannot be locked at all (a file system without locks)
        // stays too.
        // Opened for writing where it may be: a network file system takes
        // an exclusive lock only so.
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dirFd, name.constData(), O_RDWR | kFlags);
        if (fd < 0)
            fd = ::openat(dirFd, name.constData(), O_RDONLY | kFlags);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && sameFile(opened, st) && lockWithoutWaiting(fd) == 0
            && ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, st)
            && ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace fw
