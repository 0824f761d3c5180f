#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "framework/files/folder_item.h"

namespace fw {

// Replaces the file's content with `bytes` as a whole: the bytes go to a
// temporary file beside the target, which is flushed to disk and renamed
// over it, readable and writable by the owner only (mode 0600). On any
// failure the old file stays as it was, false is returned and `error` (when
// given) says why.
bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error = nullptr);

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
