#include "app/ui/bundle_pictures.h"

#include <array>
#include <string>

#include "framework/exceptions.h"
#include "framework/files/special_folders.h"

namespace app {

namespace {

enum Slot {
#define QUENDREL_BUNDLE_SLOT(accessor, file) slot_##accessor,
    QUENDREL_BUNDLE_PICTURES(QUENDREL_BUNDLE_SLOT)
#undef QUENDREL_BUNDLE_SLOT
        slotCount
};

// One slot per accessor; a slot is filled once and never emptied during a run.
std::array<std::shared_ptr<fw::Picture>, slotCount>& heldPictures()
{
    static std::array<std::shared_ptr<fw::Picture>, slotCount> held;
    return held;
}

// The routine behind every accessor. While the slot is empty each call looks
// the folder up again and tries the file again; a result is kept for good.
std::shared_ptr<fw::Picture> cachedPicture(Slot slot, const char* fileName)
{
    std::shared_ptr<fw::Picture>& held = heldPictures()[slot];
    if (held)
        return held;
    const fw::FolderItem folder = resourcesFolder();
    if (folder.isNil())
        return nullptr;
    const fw::FolderItem file = folder.child(QString::fromLatin1(fileName));
    if (file.isNil())
        throw fw::NilObjectException(std::string("no item for \"") + fileName + "\" in the Resources folder");
    held = fw::openAsPicture(file);
    // Every bundled picture is drawn on pure white as its see-through ground
    // (no subject pixel is pure white), so none draws its white: the drop
    // box's target, the logo, the state marks and the about and splash
    // pictures stand on the window's own background. Hit tests still read
    // that ground as white.
    if (held)
        held->setTransparent(1);
    return held;
}

} // namespace

fw::FolderItem resourcesFolder()
{
    return fw::specialFolders().resources();
}

#define QUENDREL_DEFINE_BUNDLE_PICTURE(accessor, file)                                                                 \
    std::shared_ptr<fw::Picture> accessor()                                                                            \
    {                                                                                                                  \
        return cachedPicture(slot_##accessor, file);                                                                   \
    }
QUENDREL_BUNDLE_PICTURES(QUENDREL_DEFINE_BUNDLE_PICTURE)
#undef QUENDREL_DEFINE_BUNDLE_PICTURE

const std::vector<BundlePictureEntry>& bundlePictureTable()
{
    static const std::vector<BundlePictureEntry> table = {
#define QUENDREL_BUNDLE_ENTRY(accessor, file) { #accessor, file, &accessor },
        QUENDREL_BUNDLE_PICTURES(QUENDREL_BUNDLE_ENTRY)
#undef QUENDREL_BUNDLE_ENTRY
    };
    return table;
}

void resetBundlePicturesForTesting()
{
    for (auto& held : heldPictures())
        held.reset();
}

} // namespace app
