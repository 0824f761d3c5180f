#include "themes/folder_tree_copy.h"

namespace themes {

bool copyFolderTree(const fw::FolderItem& source, const fw::FolderItem& destination)
{
    if (source.isNil() || !source.exists() || !source.isDirectory())
        return true;
    if (destination.isNil())
        return false;
    bool ok = destination.isDirectory() || destination.createAsFolder();
    if (!ok)
        return false;
    for (const fw::FolderItem& entry : source.items()) {
        const fw::FolderItem target = destination.child(entry.name());
        if (entry.isDirectory())
            ok = copyFolderTree(entry, target) && ok;
        else
            ok = entry.copyFileTo(target) && ok;
    }
    return ok;
}

} // namespace themes
