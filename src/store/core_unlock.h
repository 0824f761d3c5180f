#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// Opens the stored core block with a 32-byte key (the master-password
// digest, or the same digest recovered from the clue and the answers) and,
// when it opens, loads its content: the master password and its
// predecessor, the online-sync login, the recovery answers and the editor's
// question list, and the whole service table, with progress in the unlock
// or recovery window. Returns whether it opened (ServiceDataChanged).
// The category list is reset to the reserved names in every case.
bool unlockCoreBlock(const QString& cipherText, const QByteArray& key);

// Makes the memory an unlock of the stored core block will fill resident
// beforehand, while the unlock window waits for the password: a fresh
// process otherwise takes a page fault for every new page of the service
// table (some thousands for 10,000 services), a sixth of the time from the
// password's Return to the main window. Done once per run, for at most
// kUnlockMemoryLimit bytes; the memory stays with the program for the
// table. Returns the bytes made ready.
inline constexpr qsizetype kUnlockMemoryLimit = 256 * 1024 * 1024;
qsizetype prepareMemoryForUnlock(qsizetype coreBlockSize);

// Rebuilds the service table from the records held in the settings
// dictionary, by the same rules, without deciphering and without progress.
void loadServicesFromPairs();

} // namespace store
