#pragma once

// What a folder holds, to the byte, for tests that a routine left it alone:
// each entry's kind, owner, number of names and content, a link's target,
// a folder's entries.

#include <QDir>
#include <QFile>
#include <QString>

#include <map>
#include <string>
#include <sys/stat.h>

#include "framework/files/folder_item.h"

namespace testenv {

inline QString describeEntry(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    const QString owner = QStringLiteral(" uid %1 ").arg(st.st_uid);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link") + owner + QFile::symLinkTarget(path);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder") + owner
               + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u'|');
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo") + owner;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    return QStringLiteral("file%1names %2 ").arg(owner).arg(st.st_nlink) + QString::fromLatin1(file.readAll());
}

// Every entry of the folder but those named in `except`, by name (standard
// strings, which a failed comparison prints readably).
using FolderSnapshot = std::map<std::string, std::string>;
inline FolderSnapshot folderSnapshot(const fw::FolderItem& folder, const QStringList& except = {})
{
    FolderSnapshot entries;
    for (const QString& name :
         QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!except.contains(name))
            entries[name.toStdString()] = describeEntry(folder.child(name).path()).toStdString();
    return entries;
}

} // namespace testenv
