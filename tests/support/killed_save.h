#pragma once

// A save killed between writing its temporary file and renaming it over its
// target, as a power cut or a kill -9 leaves it: a child process opens the
// replacement of the target, writes part of the content and is killed, so
// nothing of the saver's own clean-up runs.

#include <QDir>
#include <QSet>
#include <QStringList>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/files/atomic_replace.h"
#include "framework/files/folder_item.h"

namespace testenv {

// The names the killed save of `target` left in `folder` (where its
// temporary goes: the target's own folder, or the folder a link points
// into).
inline QStringList leaveKilledSave(const fw::FolderItem& target, const fw::FolderItem& folder)
{
    const auto names = [&folder] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = names();
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        fw::FileReplacement save(target);
        if (save.open(nullptr) && save.write("the first part of a save", nullptr))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status))
        return {};
    QStringList left;
    const QSet<QString> old(before.begin(), before.end());
    for (const QString& name : names())
        if (!old.contains(name))
            left << name;
    return left;
}

inline QStringList leaveKilledSave(const fw::FolderItem& target)
{
    return leaveKilledSave(target, target.parent());
}

} // namespace testenv
