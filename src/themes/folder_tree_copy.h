#pragma once

#include <QStringList>

#include "framework/files/folder_item.h"

namespace themes {

// Copies a folder with everything in it, depth first: creates the
// destination folder (an existing one is used as it is, its other entries
// stay) and copies each entry of the source into it under the same name,
// sub-folders by the same routine, files by the file copy and symbolic links
// as links (never what they point to). A source that is nil, missing or not
// a folder copies nothing. Returns false when a folder could not be made or
// an entry could not be copied (the rest is still copied), so a caller that
// moves the user's data can tell a partial copy from a whole one; true
// otherwise, also for a source with nothing to copy. The source's own
// entries named in `leaveOut` are not copied (those of its sub-folders are).
bool copyFolderTree(const fw::FolderItem& source, const fw::FolderItem& destination, const QStringList& leaveOut = {});

} // namespace themes
