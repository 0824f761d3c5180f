#pragma once

#include <QString>

#include <sys/types.h>

#include "framework/files/folder_item.h"

// Who may read the files the program writes. The data folder holds the
// user's secrets (the data file, the activity log with every imported
// service's name and address, the job list, backups), so every file the
// program creates there, or in a folder below it, is readable and writable
// by its owner only (0600). A file the user places elsewhere (an export in
// the documents folder) gets what the user's umask gives, as any program's
// file would. Every file the program creates goes through openForWriting or
// the temporary file of a replacement (atomic_replace.h), which apply this.
namespace fw {

// Names the owner-only folder (the data folder, at launch); nil, the start
// value, names none.
void setOwnerOnlyFolder(const FolderItem& folder);
const FolderItem& ownerOnlyFolder();

// True when `item` lies inside the owner-only folder or below it, by its
// path or, through symbolic links, by where it really is. The folder
// itself is not inside.
bool isInOwnerOnlyFolder(const FolderItem& item);

// The process's umask (read without changing it).
mode_t currentUmask();

// The permission bits a file that is new at `item` is given: 0600 inside the
// owner-only folder, else 0666 less the umask.
mode_t newFileMode(const FolderItem& item);

// The one way the program opens a file for writing other than by replacing
// it whole: `flags` are open(2)'s (O_WRONLY or O_RDWR, with O_CREAT,
// O_TRUNC, O_APPEND as needed; O_CLOEXEC is added). A file it creates gets
// newFileMode; an existing file inside the owner-only folder is narrowed to
// 0600 (one an older build left readable by others). The descriptor, or -1
// with errno set.
int openForWriting(const FolderItem& item, int flags);

// Narrows a folder that others may enter or read to 0700.
enum class FolderNarrowing {
    AlreadyOwnerOnly, // also a nil or missing folder: nothing to do
    Narrowed,
    Failed, // it stays as it was (another user's folder)
};
FolderNarrowing narrowFolderToOwnerOnly(const FolderItem& folder);

} // namespace fw
