#pragma once

#include <QByteArray>
#include <QString>

#include "framework/files/folder_item.h"

namespace fw {

// Replaces the file's content with `bytes` as a whole: the bytes go to a
// temporary file beside the target, which is flushed to disk and renamed
// over it, readable and writable by the owner only (mode 0600). On any
// failure the old file stays as it was, false is returned and `error` (when
// given) says why.
bool atomicReplace(const FolderItem& file, const QByteArray& bytes, QString* error = nullptr);

} // namespace fw
