#pragma once

#include "framework/files/folder_item.h"

namespace themes {

// Copies a folder with everything in it: creates the destination folder and
// copies each entry of the source into it under the same name, sub-folders
// by the same routine and files by the file copy. A source that is nil,
// missing or not a folder copies nothing. Returns false when a folder could
// not be made or an entry could not be copied (the rest is still copied);
// true otherwise, also for a source with nothing to copy.
bool copyFolderTree(const fw::FolderItem& source, const fw::FolderItem& destination);

} // namespace themes
