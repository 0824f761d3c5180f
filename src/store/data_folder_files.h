#pragma once

#include <QString>

#include "framework/files/folder_item.h"

// The program's own files in the data folder that are saved through a
// temporary file beside them: the data files of every account and the
// central-server settings.
namespace store {

bool isSavedDataFolderFile(const QString& name);

// Removes the copies of such files that a kill during a save left beside
// them: the temporaries that carry the saver's mark (atomic_replace.h), and
// nothing else; a "Prefs.txt.Backup" or "Prefs.txt.OLD001" of the user's
// stays, and so do the unmarked temporaries of older builds, which look
// just like them. The same for the marked temporaries of any file in the
// "Backups" folder beside them (a backup copy killed half-way), unless that
// folder is a link. Called once the data file has been read at start: they
// are only clutter then, and they would accumulate.
void removeStaleSaveTemporaries(const fw::FolderItem& dataFolder);

} // namespace store
