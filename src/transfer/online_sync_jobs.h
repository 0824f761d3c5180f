#pragma once

#include <QString>

// The two reserved jobs of the online synchronisation and its Encryption
// PIN.
//
// A synchronisation runs through the job list like any other import and
// export: a download job and an upload job whose location is the maker's
// web server ("BrindlecoteServer"), period "Manually" so the scheduler never
// queues them by itself. They live only in memory: the job-list file's
// reader skips every name that begins with "XXXOnlineSync".
//
// The Encryption PIN is eight whole numbers from 0 to 65535 joined by
// commas (blanks around them do not count); its key, under which the online
// file is enciphered, is the eight numbers in hexadecimal capitals, four
// digits each.
namespace transfer {

inline constexpr char16_t kOnlineSyncJobPrefix[] = u"XXXOnlineSync";
inline constexpr char16_t kOnlineSyncDownloadJob[] = u"XXXOnlineSyncDownloadXXX";
inline constexpr char16_t kOnlineSyncUploadJob[] = u"XXXOnlineSyncUploadXXX";

// Whether the text is a valid Encryption PIN: with its blanks taken out,
// exactly eight parts between commas, each made of digits only and no more
// than 65535. A part that is empty, signed or holds anything but digits
// makes the PIN invalid, so every PIN accepted here has a key.
bool isValidEncryptionPIN(const QString& pin);

// The key from the PIN: 32 hexadecimal capitals, four per number, in the
// PIN's order; blanks around the numbers do not matter. The empty text for
// a PIN that is not eight such numbers.
QString encryptionPINToKey(const QString& pin);

// Makes sure both reserved jobs exist (appended download first, upload
// second when none with the reserved beginning exists), gives every
// reserved job the current master password and the online-sync category
// list, and appends "Import XXXOnlineSyncDownloadXXX" to the job queue,
// also when such an entry is already waiting.
void addOnlineSyncJobs();

// Removes every job whose name begins with "XXXOnlineSync", keeping the
// order of the others. The queue is left as it is.
void removeOnlineSyncJobs();

// Every category name but "DAVoruziredive" and "All", in the list's order,
// each followed by a TAB.
QString onlineSyncCategoryList();

// "http://" + the maker's web server (build setting maker.sync.host) + the
// script's path; empty while no server is set.
QString onlineSyncScriptAddress(const QString& script);

} // namespace transfer
