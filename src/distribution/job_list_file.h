#pragma once

#include <QString>

#include <functional>

#include "framework/files/folder_item.h"

// The job list's settings file "ImportExportPrefs.txt".
//
// Layout 2.0 (written): three lines ended by CR, "xVersionx 2.0", "xCountx "
// and the number of jobs, and "xIECoreVaultx " with the inner text
// enciphered as a core block under the master password; the whole text
// enciphered once more (distribution/job_list_cipher.h). The inner text holds six
// lines per job k, counted from 1: "xName<k>x", "xType<k>x", "xEvery<k>x",
// "xPassword<k>x", "xFilePathURL<k>x" and "xCategories<k>x", each with a
// blank, the value and a CR.
//
// Layout 1.0 (read only): the same two first lines, then six lines per job
// with the keys "xNamex", "xTypex", "xEveryx", "xPasswordx", "xFilePathURLx"
// and "xCategoriesx", read in order; no inner block.
//
// Jobs named "XXXOnlineSync..." are never read back.
namespace distribution {

// The plain (outer) text of the list as it stands.
QString importExportPrefsText();

// Writes the whole list to ImportExportPrefsFile, replacing the file as a
// whole through a temporary file renamed over the old one, so the old file
// stays when the encryption or the write fails. Does nothing while the file
// is unset. Returns "" on success, else why the file was not written.
QString saveImportExportPrefs();

// Copies the settings file into the data folder's "Backups" folder under a
// time-stamped name beginning with the prefix (the shell's backupDataFile).
using BackupRoutine = std::function<void(const fw::FolderItem& file, const QString& prefix)>;

enum class PrefsLoad {
    // No file reference, no file, or a file that cannot be read: the list
    // is as it was.
    NoFile,
    // The jobs of the file replace the list.
    Read,
    // The text did not open (another master password, a damaged file): the
    // list is empty, and the file stays on disk as it is.
    Unreadable,
};

struct PrefsLoadResult {
    PrefsLoad outcome = PrefsLoad::NoFile;
    // The file was written again in the 2.0 layout under the current master
    // password: it was a 1.0 file, or it opened only under the master
    // password in force before the last change (MasterPasswordLast).
    bool rewritten = false;
    // Why the rewrite failed; empty when it did not fail.
    QString saveError;
};

// Replaces the list by the jobs of ImportExportPrefsFile. A 1.0 file is
// backed up ("ImportExportPrefs-v1.0 Backup") before it is rewritten.
PrefsLoadResult loadImportExportPrefs(const BackupRoutine& backup);

// The jobs of a settings text already deciphered, read under that master
// password (for the inner block), in place of the list; the version read.
// Exposed for the fuzz target: its time and memory stay proportional to the
// text.
QString readImportExportPrefsText(const QString& text, const QString& masterPassword);

// The name/value pairs of a text: one pair per CR-ended line, the key before
// the first blank and the value after it (a line without a blank, or one
// beginning with a blank, gives none; a later key wins). Replaces
// IENameValuePairs.
void loadIENameValuePairs(const QString& text);
// The value under the key; empty (and PrefKeyMissing set) when absent, and
// empty while no pairs were read.
QString getIEPrefValue(const QString& key);

} // namespace distribution
