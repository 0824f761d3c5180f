#pragma once

#include <QString>

#include "framework/files/folder_item.h"

// The portable edition's two steps in the start-up and the unlock. Both run
// only in the portable edition (config::kPortableEdition); their callers
// test the switch.
namespace portable {

// The data file of a login account in a data folder: "Prefs.txt" for
// "Default", else "Prefs-", the account's name and ".txt".
fw::FolderItem accountDataFile(const fw::FolderItem& folder, const QString& account);

// The first start without data of its own: asks for a desktop account
// (CopyPrefsDialog). With auto-sync chosen and a password that opens the
// account's data file in the desktop installation's data folder, that data
// becomes this data and the next lock sequence skips the unlock window;
// otherwise the defaults of "Default" are set. Either way the auto-sync
// choice is stored ("xAutoSyncToDesktopx"). Returns whether the desktop
// data was taken over.
bool takeOverDesktopAccount(const fw::FolderItem& desktopDataFolder);

// After a typed password opened the data's core block: with auto-sync on,
// once per run and unless the account pop-up shows "None", merges the
// chosen account's data file (opened with the typed password) with this
// data, both ways, and rebuilds the service table from the merged pairs.
// A password that does not open that file is reported and nothing merges.
void syncWithDesktopAccount(const fw::FolderItem& dataFolder, const QString& account, const QString& password);

} // namespace portable
