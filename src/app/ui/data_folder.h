#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "framework/files/folder_item.h"
#include "framework/files/folder_lock.h"

// Choosing, migrating and creating the data folder at launch.
namespace app {

// The data folder's name inside an Application Support folder.
inline constexpr const char* kBundleIdentifier = "com.brindlecote.Quendrel";
inline constexpr const char* kOlderDataFolderName = "ZI-Rid Quendrel 2.x";
inline constexpr const char* kLegacyDataFolderName = "ZI-Rid Quendrel";

// The system's version text counts as macOS 10.7 or later: the number that
// follows the first "10." is 7 or more ("Mac OS X 10.10.5" reads 10). A text
// without "10." reads its number from the third character on.
bool isSystem107OrLater(const QString& osVersionText);

// Where the launch looks.
struct DataFolderPlaces {
    QString osVersionText;
    // The Application Support folder of a domain (-32768 the system disk's,
    // -32763 the user's); nil where the system has none.
    std::function<fw::FolderItem(int domain)> applicationSupport;
    // The data folder of the systems before 10.7, which the newer ones
    // migrate from ("ZI-Rid Quendrel 2.x" in the user's Preferences folder).
    fw::FolderItem olderDataFolder;
    // The first-generation folder ("ZI-Rid Quendrel" there).
    fw::FolderItem legacyDataFolder;
};

// This system's places: the version text "Linux" takes the older systems'
// branch, whose folder is the special folders' data folder; there is no
// first-generation folder.
DataFolderPlaces productionDataFolderPlaces();

struct DataFolderOutcome {
    fw::FolderItem dataFolder;
    fw::FolderItem legacyDataFolder;
    // The data folder existed before the launch, or a copy of older data
    // filled it (so the copied data is read, not overwritten).
    bool existed = false;
    // Not empty when a copy of older data failed: the message for the user.
    // The launch then stops; the older data stays where it was, and a
    // folder made for the failed copy is gone again, so the next launch
    // tries again.
    QString failure;
    // Not empty when the folder let other users in (a folder the user made,
    // or one an older build left open): what was done about it, for the
    // activity monitor and the activity log.
    QString rightsNotice;
};

// The data folder the places give, as prepareDataFolder chooses it; nil
// when the system has none. Writes nothing.
fw::FolderItem chosenDataFolder(const DataFolderPlaces& places);

// The lock of the data folder, taken before anything is written there.
struct DataFolderLockOutcome {
    fw::FolderItem dataFolder;
    // Null when there is no folder to lock: it is nil, or it was missing
    // and could not be made (prepareDataFolder then says why).
    std::unique_ptr<fw::FolderLock> lock;
    // The folder was missing and has been made (0700) to hold the lock;
    // nothing else is in it yet.
    bool made = false;
};

// Names the chosen data folder the owner-only folder, makes it when it is
// missing (so that its lock comes before anything else is written in it)
// and tries its lock.
DataFolderLockOutcome lockDataFolder(const DataFolderPlaces& places);

// Whether this program may run on the data folder whose lock it tried:
// only one program at a time may, whatever session it comes from, as two
// would each write over the other's saves. A refused program says why in
// a message box (and on its error output) and touches nothing. Where the
// file system cannot lock, the user is asked, "Quit" first. A folder that
// cannot be written (no lock file can be made: read-only, or a full disk)
// may be run on, so that the user can still open the data: the program
// then holds the folder itself locked, which refuses a second one as the
// lock file does.
bool mayRunOnDataFolder(const fw::FolderLock& lock);

// Chooses the data folder, names it the owner-only folder (file_rights.h)
// before anything is copied into it, migrates older folders into a missing
// one and creates it (0700). A folder that holds nothing but its lock file
// counts as missing, whoever made it (lockDataFolder, or another program
// starting at the same moment, or a first start killed before it wrote
// anything); the older folder's own lock file is not copied. An existing
// folder that others may enter is narrowed to 0700. Raises when a folder
// the steps need is nil.
DataFolderOutcome prepareDataFolder(const DataFolderPlaces& places);

} // namespace app
