#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

#include <sys/types.h>

#include "framework/files/folder_item.h"

namespace fw {

// Replaces the file's content with `bytes` as a whole: the bytes go to a
// temporary file beside the target, which is flushed to disk and renamed
// over it, so the target is never written in place. The rights follow
// file_rights.h: owner-only inside the owner-only folder; elsewhere a
// replaced file keeps its own rights and a new one gets what the umask
// gives. On any failure the old file stays as it was, false is returned and
// `error` (when given) says why.
bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error = nullptr);

// The steps of atomicReplace for a content written in parts (a copy). The
// temporary file is named as the target with "." and six letters or digits,
// not all of them small letters, and is readable by its owner only until
// commit gives it the target's rights. A replacement inside the owner-only
// folder first removes the temporaries of the same target that a killed
// save left. A replacement that is not committed removes its temporary
// file.
class FileReplacement {
public:
    // `newModeOutside`: the rights of a target that is new and lies outside
    // the owner-only folder, in place of what the umask gives.
    explicit FileReplacement(const FolderItem& target, int newModeOutside = -1);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool open(QString* error);
    bool write(QByteArrayView bytes, QString* error);
    // Flushes, gives the rights and renames the temporary over the target.
    bool commit(QString* error);
    void cancel();

private:
    FolderItem target_;
    QString final_; // the target, its symbolic links followed
    QString temporary_;
    int newModeOutside_;
    int fd_ = -1;
};

// Why a write failed, from the operating system's error number (errno), in
// words a user can act on ("the disk is full"); `qtText` when there is none.
// Qt's own text for a full disk is "Unknown error".
QString reasonFor(int code, const QString& qtText);

// Removes what atomicReplace leaves in `folder` when the program is killed
// between writing a temporary file and renaming it over its target: regular
// files named as its temporaries are (the target's name, ".", six letters or
// digits, not all of them small letters) beside a target for which
// `isOwnFile(targetName)` holds. Nothing else is touched, the targets
// themselves never. Returns how many it removed.
int removeSaveTemporaries(const FolderItem& folder, const std::function<bool(const QString&)>& isOwnFile);

} // namespace fw
