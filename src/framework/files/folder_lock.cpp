#include "framework/files/folder_lock.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/files/atomic_replace.h"

namespace fw {

namespace {

// What the holder writes: enough for a message, never more is read.
constexpr qsizetype kHolderTextMax = 256;
constexpr qsizetype kHolderNameMax = 64;

// The lock file's descriptor, or -1 with errno; `made` when this call made
// the file, `writeError` why it could not be opened for writing, when it
// could not.
int openLockFile(const QByteArray& path, bool* readOnly, bool* made, int* writeError)
{
    // No link is followed (one planted in its place leaves the open with
    // ELOOP), a fifo does not block the open, and no terminal becomes ours.
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    *readOnly = false;
    *made = false;
    *writeError = 0;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        do
            fd = ::open(path.constData(), O_RDWR | kFlags);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != ENOENT)
            break;
        do
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
        while (fd < 0 && errno == EINTR);
        *made = fd >= 0;
        // Made by another program at the same moment: open that one.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd >= 0 || (errno != EROFS && errno != EACCES && errno != ENOSPC && errno != EDQUOT))
        return fd;
    // A folder that cannot be written (read-only, or a full disk that has no
    // room for even an empty file): a lock file made earlier can still be
    // locked through a descriptor open for reading.
    *writeError = errno;
    do
        fd = ::open(path.constData(), O_RDONLY | kFlags);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        *readOnly = true;
    else if (errno != ENOENT)
        errno = *writeError;
    return fd;
}

// A lock file made for a lock that could not be had goes again, so that a
// refused start leaves the folder as it found it.
void removeMade(const QByteArray& path, int fd)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino)
        ::unlink(path.constData());
}

int lockWithoutWaiting(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

bool locksUnsupported(int code)
{
    // ENOLCK: a network file system whose lock service does not answer;
    // the others: a file system that has no locks at all.
    return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS || code == EINVAL;
}

// The folder itself, locked: what a program holds where no lock file can
// be made (a read-only folder, a full disk), and what a holder of the lock
// file takes too, so that neither runs beside the other once the folder
// can be written again. -1 with errno when it cannot be had; a file system
// that cannot lock a folder (a network one locks only files open for
// writing) answers with an error other than EWOULDBLOCK.
int lockFolderItself(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (lockWithoutWaiting(fd, LOCK_EX) == 0)
        return fd;
    const int code = errno;
    ::close(fd);
    errno = code;
    return -1;
}

QString readHolder(int fd)
{
    char buffer[kHolderTextMax];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n <= 0 ? QString() : describeLockHolder(QByteArrayView(buffer, n));
}

} // namespace

QByteArray lockHolderText(qint64 pid, const QString& host)
{
    QByteArray name = host.toUtf8().left(kHolderNameMax);
    name.replace('\n', ' ').replace('\r', ' ');
    return QByteArray::number(pid) + '\n' + name + '\n';
}

QString describeLockHolder(QByteArrayView text)
{
    const QByteArrayView head = text.first(std::min(text.size(), kHolderTextMax));
    const qsizetype end = head.indexOf('\n');
    if (end <= 0)
        return QString();
    bool isNumber = false;
    const qint64 pid = head.first(end).toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return QString();
    const QByteArrayView rest = head.sliced(end + 1);
    const qsizetype hostEnd = rest.indexOf('\n');
    const QString host = QString::fromUtf8(hostEnd < 0 ? rest : rest.first(hostEnd)).left(kHolderNameMax).simplified();
    QString out = QStringLiteral("process %1").arg(pid);
    if (!host.isEmpty())
        out += QStringLiteral(" on ") + host;
    return out;
}

FolderLock::FolderLock(const QString& folder)
    : path_(folder + QLatin1Char('/') + QLatin1String(kFileName))
{
}

FolderLock::~FolderLock()
{
    unlock();
}

void FolderLock::unlock()
{
    // Each lock goes with its last descriptor.
    if (fd_ >= 0)
        ::close(fd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
    fd_ = -1;
    folderFd_ = -1;
    state_ = State::Unlocked;
}

FolderLock::State FolderLock::give(State state, const QString& reason)
{
    state_ = state;
    reason_ = reason;
    return state;
}

FolderLock::State FolderLock::tryLock()
{
    if (state_ == State::Held)
        return state_;
    unlock();
    holder_.clear();
    reason_.clear();
    const QByteArray path = QFile::encodeName(path_);
    const QByteArray folder = QFile::encodeName(FolderItem(path_).parent().path());
    bool readOnly = false;
    bool made = false;
    int writeError = 0;
    const int fd = openLockFile(path, &readOnly, &made, &writeError);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT && writeError != 0) {
            // No lock file: the folder itself is held, unless another
            // program that runs there holds it.
            folderFd_ = lockFolderItself(folder);
            if (folderFd_ < 0 && errno == EWOULDBLOCK)
                return give(State::HeldByAnother);
            return give(State::NotWritable, reasonFor(writeError, QString()));
        }
        if (code == ELOOP)
            return give(State::Failed, QStringLiteral("%1 is a symbolic link").arg(path_));
        return give(State::Failed, QStringLiteral("%1 cannot be opened: %2").arg(path_, reasonFor(code, QString())));
    }
    // Only the program's own file: what it writes there must never reach a
    // file of the user's that the name was linked to.
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    QString refused;
    if (!statted || !S_ISREG(st.st_mode))
        refused = QStringLiteral("%1 is not a plain file").arg(path_);
    else if (st.st_uid != ::geteuid())
        refused = QStringLiteral("%1 belongs to another user").arg(path_);
    else if (st.st_nlink != 1)
        refused = QStringLiteral("%1 is another name of a file").arg(path_);
    if (!refused.isEmpty()) {
        ::close(fd);
        return give(State::Failed, refused);
    }
    if (!readOnly && (st.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);

    int result = lockWithoutWaiting(fd, LOCK_EX);
    // A network file system takes an exclusive lock only through a
    // descriptor open for writing. Where nothing can be written, a shared
    // lock keeps off every program that may write (and is refused while
    // one holds the file) all the same.
    if (result != 0 && errno == EBADF && readOnly)
        result = lockWithoutWaiting(fd, LOCK_SH);
    if (result != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK)
            holder_ = readHolder(fd);
        else if (made)
            removeMade(path, fd);
        ::close(fd);
        if (code == EWOULDBLOCK)
            return give(State::HeldByAnother);
        if (locksUnsupported(code))
            return give(State::Unsupported, QString::fromLocal8Bit(std::strerror(code)));
        return give(State::Failed, QStringLiteral("%1 cannot be locked: %2").arg(path_, reasonFor(code, QString())));
    }
    // A program that runs where it could make no lock file holds the
    // folder itself.
    folderFd_ = lockFolderItself(folder);
    if (folderFd_ < 0 && errno == EWOULDBLOCK) {
        if (made)
            removeMade(path, fd);
        ::close(fd);
        return give(State::HeldByAnother);
    }
    fd_ = fd;
    if (!readOnly) {
        // Who holds it, for the message of a program that is refused; what
        // an earlier holder wrote goes first.
        const QByteArray text = lockHolderText(qint64(::getpid()), QSysInfo::machineHostName());
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
    }
    return give(State::Held);
}

} // namespace fw
