#include "framework/files/file_rights.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr mode_t kOwnerOnlyFile = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;

FolderItem& ownerOnly()
{
    static FolderItem folder;
    return folder;
}

bool startsInside(const QString& path, const QString& folder)
{
    return !path.isEmpty() && !folder.isEmpty() && path.size() > folder.size() + 1 && path.startsWith(folder + u'/');
}

// Where an item really is: its folder's canonical path and its own name, so
// that a file that does not exist yet is placed too.
QString realPath(const FolderItem& item)
{
    const QFileInfo self(item.path());
    if (self.exists())
        return self.canonicalFilePath();
    const QString parent = QFileInfo(item.parent().path()).canonicalFilePath();
    return parent.isEmpty() ? QString() : parent + u'/' + item.name();
}

} // namespace

void setOwnerOnlyFolder(const FolderItem& folder)
{
    ownerOnly() = folder;
}

const FolderItem& ownerOnlyFolder()
{
    return ownerOnly();
}

bool isInOwnerOnlyFolder(const FolderItem& item)
{
    const FolderItem& folder = ownerOnly();
    if (folder.isNil() || item.isNil())
        return false;
    if (startsInside(item.path(), folder.path()))
        return true;
    const QString real = QFileInfo(folder.path()).canonicalFilePath();
    return startsInside(realPath(item), real);
}

mode_t currentUmask()
{
    // Linux says it in /proc without changing it; elsewhere it is read by
    // setting it, which a thread creating a file at that moment could see.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask & 0777;
}

mode_t newFileMode(const FolderItem& item)
{
    return isInOwnerOnlyFolder(item) ? kOwnerOnlyFile : (0666 & ~currentUmask());
}

int openForWriting(const FolderItem& item, int flags)
{
    if (item.isNil()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray path = QFile::encodeName(item.path());
    const bool ownerOnlyHere = isInOwnerOnlyFolder(item);
    // The creation mode is what the umask narrows further; 0600 it leaves.
    const int fd = ::open(path.constData(), flags | O_CLOEXEC, ownerOnlyHere ? kOwnerOnlyFile : 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (ownerOnlyHere && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != kOwnerOnlyFile)
        ::fchmod(fd, kOwnerOnlyFile);
    return fd;
}

FolderNarrowing narrowFolderToOwnerOnly(const FolderItem& folder)
{
    struct stat st {};
    if (folder.isNil() || ::stat(QFile::encodeName(folder.path()).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FolderNarrowing::AlreadyOwnerOnly;
    if ((st.st_mode & 077) == 0)
        return FolderNarrowing::AlreadyOwnerOnly;
    const mode_t narrowed = (st.st_mode & 07000) | kOwnerOnlyFolder;
    return ::chmod(QFile::encodeName(folder.path()).constData(), narrowed) == 0 ? FolderNarrowing::Narrowed
                                                                                : FolderNarrowing::Failed;
}

} // namespace fw
