#pragma once

#include <memory>
#include <vector>

#include "framework/files/folder_item.h"
#include "framework/ui/picture.h"

namespace app {

// The program's fixed pictures: PNG files in the Resources folder beside the
// executable (resources/ in the source tree, drawn by tools/draw_pictures).
//
// Each accessor reads its file on the first call that finds it and keeps the
// picture for the rest of the run: later calls return the very same object,
// so callers may compare pictures by identity (the organiser tells its two
// folder pictures apart that way). A file that is missing or not a picture
// gives null, and the next call tries again. Every picture is set, when it
// is loaded, to draw without its pure white (transparent 1), the see-through
// ground of the bundled pictures.
//
// X(accessor, file name): the button faces of the three built-in styles
// ("mac" for Aqua, "sketch" for Sketch, no suffix for WinXP), then the state,
// organiser, skin and identity pictures.
// clang-format off
#define QUENDREL_BUNDLE_PICTURES(X)                                        \
    X(exporticonmacPicture, "exporticonmac.png")                           \
    X(importiconmacPicture, "importiconmac.png")                           \
    X(targetmacPicture, "targetmac.png")                                   \
    X(upaddservicemacPicture, "upaddservicemac.png")                       \
    X(upeditservicemacPicture, "upeditservicemac.png")                     \
    X(upgeneratepasswordmacPicture, "upgeneratepasswordmac.png")           \
    X(upgowebmacPicture, "upgowebmac.png")                                 \
    X(upkeysmacPicture, "upkeysmac.png")                                   \
    X(uplockbigmacPicture, "uplockbigmac.png")                             \
    X(uplookmacPicture, "uplookmac.png")                                   \
    X(upmaximize2macPicture, "upmaximize2mac.png")                         \
    X(upminimize2macPicture, "upminimize2mac.png")                         \
    X(uporganizeservicemacPicture, "uporganizeservicemac.png")             \
    X(uppasswordbigmacPicture, "uppasswordbigmac.png")                     \
    X(uppasswordhelpmacPicture, "uppasswordhelpmac.png")                   \
    X(upremoveservicemacPicture, "upremoveservicemac.png")                 \
    X(uptextclipmacPicture, "uptextclipmac.png")                           \
    X(upuserbigmacPicture, "upuserbigmac.png")                             \
    X(exporticonsketchPicture, "exporticonsketch.png")                     \
    X(importiconsketchPicture, "importiconsketch.png")                     \
    X(targetsketchPicture, "targetsketch.png")                             \
    X(upaddservicesketchPicture, "upaddservicesketch.png")                 \
    X(upeditservicesketchPicture, "upeditservicesketch.png")               \
    X(upgeneratepasswordsketchPicture, "upgeneratepasswordsketch.png")     \
    X(upgowebsketchPicture, "upgowebsketch.png")                           \
    X(upkeyssketchPicture, "upkeyssketch.png")                             \
    X(uplockbigsketchPicture, "uplockbigsketch.png")                       \
    X(uplooksketchPicture, "uplooksketch.png")                             \
    X(upmaximize2sketchPicture, "upmaximize2sketch.png")                   \
    X(upminimize2sketchPicture, "upminimize2sketch.png")                   \
    X(uporganizeservicesketchPicture, "uporganizeservicesketch.png")       \
    X(uppasswordbigsketchPicture, "uppasswordbigsketch.png")               \
    X(uppasswordhelpsketchPicture, "uppasswordhelpsketch.png")             \
    X(upremoveservicesketchPicture, "upremoveservicesketch.png")           \
    X(uptextclipsketchPicture, "uptextclipsketch.png")                     \
    X(upuserbigsketchPicture, "upuserbigsketch.png")                       \
    X(exporticonPicture, "exporticon.png")                                 \
    X(importiconPicture, "importicon.png")                                 \
    X(targetPicture, "target.png")                                         \
    X(upaddservicePicture, "upaddservice.png")                             \
    X(upeditservicePicture, "upeditservice.png")                           \
    X(upgeneratepasswordPicture, "upgeneratepassword.png")                 \
    X(upgowebPicture, "upgoweb.png")                                       \
    X(upkeysPicture, "upkeys.png")                                         \
    X(uplockbigPicture, "uplockbig.png")                                   \
    X(uplookPicture, "uplook.png")                                         \
    X(upmaximize2Picture, "upmaximize2.png")                               \
    X(upminimize2Picture, "upminimize2.png")                               \
    X(uporganizeservicePicture, "uporganizeservice.png")                   \
    X(uppasswordbigPicture, "uppasswordbig.png")                           \
    X(uppasswordhelpPicture, "uppasswordhelp.png")                         \
    X(upremoveservicePicture, "upremoveservice.png")                       \
    X(uptextclipPicture, "uptextclip.png")                                 \
    X(upuserbigPicture, "upuserbig.png")                                   \
    X(stateallPicture, "stateall.png")                                     \
    X(stateloginPicture, "statelogin.png")                                 \
    X(statebookmarkPicture, "statebookmark.png")                           \
    X(statetextclip2Picture, "statetextclip2.png")                         \
    X(stateothersPicture, "stateothers.png")                               \
    X(statealphabetPicture, "statealphabet.png")                           \
    X(statemostusedPicture, "statemostused.png")                           \
    X(staterecentlyusedPicture, "staterecentlyused.png")                   \
    X(statesubcatnonePicture, "statesubcatnone.png")                       \
    X(statesubcatsetPicture, "statesubcatset.png")                         \
    X(importwarningiconPicture, "importwarningicon.png")                   \
    X(foldericonPicture, "foldericon.png")                                 \
    X(foldericonhighlightPicture, "foldericonhighlight.png")               \
    X(iconbookmarkPicture, "iconbookmark.png")                             \
    X(icontextclipPicture, "icontextclip.png")                             \
    X(iconotherPicture, "iconother.png")                                   \
    X(brushedPlatinumPicture, "BrushedPlatinum.png")                       \
    X(whiteMarblePicture, "WhiteMarble.png")                               \
    X(whiteMarbleFW3Picture, "WhiteMarbleFW3.png")                         \
    X(brindlecotelgPicture, "brindlecotelg.png")                           \
    X(qniconnewPicture, "qniconnew.png")                                   \
    X(steelsafePicture, "steelsafe.png")
// clang-format on

// One accessor per picture, e.g. app::upaddservicemacPicture(). Each returns
// the shared picture or null, and raises fw::NilObjectException when the
// Resources folder cannot be located (no special folders) or yields no child
// item for the file name.
#define QUENDREL_DECLARE_BUNDLE_PICTURE(accessor, file) std::shared_ptr<fw::Picture> accessor();
QUENDREL_BUNDLE_PICTURES(QUENDREL_DECLARE_BUNDLE_PICTURE)
#undef QUENDREL_DECLARE_BUNDLE_PICTURE

// The Resources folder, looked up afresh at every call (nil when there is
// none): "Resources" beside the executable, in the build tree and installed.
fw::FolderItem resourcesFolder();

// The accessors as a table, in the order of the list above.
struct BundlePictureEntry {
    const char* accessorName;
    const char* fileName;
    std::shared_ptr<fw::Picture> (*accessor)();
};
const std::vector<BundlePictureEntry>& bundlePictureTable();

// Empties every cache slot. For tests only: the program never drops a
// picture it has loaded.
void resetBundlePicturesForTesting();

} // namespace app
