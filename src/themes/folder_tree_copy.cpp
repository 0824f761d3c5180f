#include "themes/folder_tree_copy.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <climits>

namespace themes {

namespace {

// The target text of a link as it stands (a relative one stays relative, so
// a link within the tree points within the copy); empty when unreadable.
QByteArray linkText(const QString& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n > 0 && size_t(n) < sizeof buffer ? QByteArray(buffer, int(n)) : QByteArray();
}

// A symbolic link arrives as a link with the same target: following it
// would copy what it points to, which may lie outside the tree.
bool copyLink(const fw::FolderItem& link, const fw::FolderItem& target)
{
    const QByteArray pointsTo = linkText(link.path());
    if (pointsTo.isEmpty())
        return false;
    // A link that already stands there with the same target is the copy.
    if (QFileInfo(target.path()).isSymLink())
        return linkText(target.path()) == pointsTo;
    return ::symlink(pointsTo.constData(), QFile::encodeName(target.path()).constData()) == 0;
}

} // namespace

bool copyFolderTree(const fw::FolderItem& source, const fw::FolderItem& destination, const QStringList& leaveOut)
{
    if (source.isNil() || !source.exists() || !source.isDirectory())
        return true;
    if (destination.isNil())
        return false;
    bool ok = destination.isDirectory() || destination.createAsFolder();
    if (!ok)
        return false;
    // The entries themselves, links not resolved, each under its own name.
    for (const fw::FolderItem& entry : source.trueItems()) {
        if (leaveOut.contains(entry.name()))
            continue;
        const fw::FolderItem target = destination.child(entry.name());
        if (target.isNil())
            ok = false;
        else if (entry.isSymLink())
            ok = copyLink(entry, target) && ok;
        else if (entry.isDirectory())
            ok = copyFolderTree(entry, target) && ok;
        else
            ok = entry.copyFileTo(target) && ok;
    }
    return ok;
}

} // namespace themes
