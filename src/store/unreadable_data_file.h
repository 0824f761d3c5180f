#pragma once

#include <QByteArray>
#include <QString>

#include "framework/files/folder_item.h"

namespace store {

enum class UnreadableDataFile {
    // The file is missing or empty, or its read gave a text: nothing to do.
    NotApplicable,
    // The file now lies in the "Backups" folder under a dated name, and the
    // user chose to start a new, empty account in its place.
    SetAside,
    // The file now lies in the "Backups" folder, and the user chose to quit
    // (or closed the question): nothing may write the data file.
    SetAsideAndQuit,
    // The user was told, but the file could not be moved; it is untouched
    // and nothing may go on to write the data file.
    CouldNotSetAside,
};

// The two answers to the question after an unreadable file was set aside;
// the first, quitting, is the default button.
inline constexpr const char* kQuitAnswer = "Quit";
inline constexpr const char* kStartNewAccountAnswer = "Start New Account";

// For a data file that exists and is not empty but whose read gave no text
// (damaged, or written under other build keys): moves the file into the
// "Backups" folder beside it (created when missing) as "<name> unreadable
// <date and time>.txt", before anything can write over it, then tells the
// user where it is and asks whether to start a new, empty account or to
// quit. `keptAs` receives the new location. The caller goes on as a first
// start only after SetAside; the kept file is never touched again either
// way.
UnreadableDataFile setAsideUnreadableDataFile(const fw::FolderItem& dataFile, const QString& text,
                                              fw::FolderItem* keptAs = nullptr);
// The same for the text as the deciphered bytes readDataFile gives.
UnreadableDataFile setAsideUnreadableDataFile(const fw::FolderItem& dataFile, const QByteArray& text,
                                              fw::FolderItem* keptAs = nullptr);

} // namespace store
