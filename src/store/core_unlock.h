#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// Opens the stored core block with a 32-byte key (the master-password
// digest, or the same digest recovered from the clue and the answers) and,
// when it opens, loads its content: the master password and its
// predecessor, the online-sync login, the recovery answers and the editor's
// question list, and the whole service table, with progress in the unlock
// or recovery window. Returns whether it opened (ServiceDataChanged, which
// is set only once the table is whole: a save asked from a timer or a socket
// in the middle of the load writes nothing).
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

// Freed memory stays in the heap instead of going back to the system, and
// large buffers come from the heap too rather than from fresh mappings, for
// a service table of about `tableBytes` (within kUnlockMemoryLimit): the
// buffers of reading and deciphering a data file are then used again for
// the table the unlock builds, instead of being given back and touched
// afresh, a page fault a page. Only ever raises what an earlier call kept.
void keepFreedMemoryFor(qsizetype tableBytes);

// The memory a service table read from a data file of `fileBytes` takes,
// about 15 times the file (or its core block's Base64): the deciphered text
// the pairs view, the records and their texts in UTF-16, the list's copies.
inline qsizetype tableBytesFor(qsizetype fileBytes)
{
    return fileBytes * 15;
}

// Rebuilds the service table from the records held in the settings
// dictionary, by the same rules, without deciphering and without progress.
void loadServicesFromPairs();

} // namespace store
