#pragma once

#include <QString>

#include "framework/files/folder_item.h"

namespace store {

enum class UnreadableDataFile {
    // The file is missing or empty, or its read gave a text: nothing to do.
    NotApplicable,
    // The user was told and the file now lies in the "Backups" folder under
    // a dated name; the data file's place is free for a first start.
    SetAside,
    // The user was told, but the file could not be moved; it is untouched
    // and nothing may go on to write the data file.
    CouldNotSetAside,
};

// For a data file that exists and is not empty but whose read gave no text
// (damaged, or written under other build keys): tells the user and moves the
// file into the "Backups" folder beside it (created when missing) as
// "<name> unreadable <date and time>.txt", before anything can write over
// it. `keptAs` receives the new location. The caller goes on as a first
// start only after SetAside.
UnreadableDataFile setAsideUnreadableDataFile(const fw::FolderItem& dataFile, const QString& text,
                                              fw::FolderItem* keptAs = nullptr);

} // namespace store
