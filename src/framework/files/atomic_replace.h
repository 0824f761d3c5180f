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
// over it, and the folder is flushed after the rename: the target is never
// written in place, and a save that returned true outlasts a power loss.
// The rights follow file_rights.h: owner-only inside the owner-only folder;
// elsewhere a replaced file keeps its own rights and a new one gets what
// the umask gives. On any failure false is returned and `error` (when given) says
// why; the old file stays as it was, unless only the flush of the folder
// after the rename failed: then the file holds the new content, which a
// power loss may still undo. `failure` (when given) tells which.
struct ReplaceFailure {
    // The operating system's error number (errno) of the step that failed;
    // 0 when none names the failure.
    int code = 0;
    // Only the folder's flush failed: the file holds the new content.
    bool replaced = false;
};
bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error = nullptr,
                   ReplaceFailure* failure = nullptr);

// The steps of atomicReplace for a content written in parts (a copy). The
// temporary file lies in the folder the target's content is written to (a
// target that is a symbolic link keeps its link: the file it points to is
// replaced) and carries a mark no user would choose: ".quendrel-save.", the
// target's name, "." and six random letters or digits (saveTemporaryName).
// It is readable by its owner only until commit gives it the target's
// rights, and held under an exclusive flock from its making until it is
// renamed or removed, so that no clean-up takes it for a killed save's. A
// replacement of a file that is not a link, inside the owner-only folder,
// first removes the temporaries of the same target that a killed save left
// there. A replacement that is not committed removes its temporary file.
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
    // Flushes, gives the rights and renames the temporary over the target,
    // then flushes the folder, so that the new name outlasts a power loss.
    // False with `error` when any step fails; when only the folder's flush
    // failed, the target already holds the new content and replaced() says
    // so.
    bool commit(QString* error);
    bool replaced() const { return replaced_; }
    // The error number of the step that failed last (0: none, or a failure
    // that no system call named).
    int errorCode() const { return errorCode_; }
    void cancel();

private:
    FolderItem target_;
    QString final_; // the target, its symbolic links followed
    QString temporary_;
    int newModeOutside_;
    int fd_ = -1;
    bool replaced_ = false;
    int errorCode_ = 0;
};

// Why a write failed, from the operating system's error number (errno), in
// words a user can act on ("the disk is full"); `qtText` when there is none.
// Qt's own text for a full disk is "Unknown error".
QString reasonFor(int code, const QString& qtText);

// The name of a temporary file of a replacement of the file named `target`:
// ".quendrel-save.", the target's name (cut short when the whole would not
// fit in a name), "." and `random`.
QString saveTemporaryName(const QString& target, const QString& random);
// The target's name in a name of that form (`random` six letters or
// digits); empty for any other name, the names of older builds'
// temporaries ("Prefs.txt.a1B2c3") among them, which cannot be told from a
// file of the user's.
QString saveTemporaryTarget(const QString& name);

// Flushes a folder's entries to disk (open, fsync, close), as after a
// rename in it. A folder this user may write in but not read cannot be
// opened: then the whole file system is flushed through `fileInIt`, a
// descriptor of a file in the folder, and without one it is a failure. A
// file system that cannot flush folders has nothing more to flush: true.
// False with the reason in `why` when the disk does not confirm it.
bool flushFolder(const QString& folder, QString* why = nullptr, int fileInIt = -1);

// Removes what atomicReplace leaves in `folder` when the program is killed
// between writing a temporary file and renaming it over its target: the
// entries of the folder itself whose names carry the temporaries' mark
// (saveTemporaryTarget) for a target for which `isOwnFile(targetName)`
// holds, that are regular files of this user's with no other name, and
// whose lock can be had: a temporary that a live save holds (this
// program's or another's) stays, and so does one on a file system that
// cannot lock. Links, folders, fifos, other users' files and every name
// without the mark stay. Returns how many it removed.
int removeSaveTemporaries(const FolderItem& folder, const std::function<bool(const QString&)>& isOwnFile);

} // namespace fw
