#pragma once

#include <QString>

#include <vector>

#include "framework/files/folder_item.h"

namespace store {

// An automatic backup the restore window offers, and its time (the
// framework's date seconds).
struct RestorableBackup {
    fw::FolderItem file;
    double stamp = 0;
};

// The automatic backups of `account` among the entries of the "Backups"
// folder, oldest first (entries of the same time keep their order). An
// automatic backup is named "PrefsDOW-", the account, "-", the seconds and
// ".txt"; the account is the second field of the name at "-", compared
// ignoring letter case. A temporary file that a killed backup left is never
// one, whichever build made it: the marked ones do not begin with
// "PrefsDOW", and older builds' end in six letters or digits after ".txt".
std::vector<RestorableBackup> restorableBackups(const std::vector<fw::FolderItem>& entries, const QString& account);

} // namespace store
