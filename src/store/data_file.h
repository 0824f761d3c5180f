#pragma once

// The encrypted data file container: the one place where the data text
// becomes a file and a file becomes the data text again.

#include <QByteArray>
#include <QString>

#include "framework/files/folder_item.h"

namespace store {

// Which saves the needs-saving guard applies to.
enum class SaveGuard {
    // The save of the data file itself: it makes and writes its content
    // only while ServiceDataChanged is set or the loaded file was of version
    // "1.0", and never after a backup has been restored over the file
    // (DataFileRestored); otherwise it returns the empty text and leaves the
    // file as it is.
    DataFile,
    // Exports, backups, distribution texts and uploads: the content is
    // always made (and written when a file is given).
    Always,
};

// What kept a save from being a save, as far as the user can do something
// about it.
enum class SaveCause {
    Other,
    ReadOnly,      // the disk or the folder takes no writes
    DiskFull,      // no room on the disk, or the disk quota used up
    PastTheLimit,  // the services need more than the data file can hold
    FileSizeLimit, // the system lets the program write no file this large
    NotConfirmed,  // the file holds the new content; the disk did not confirm it
};

// Why a save wrote nothing: what failed, then why (either may say the
// size, in the size message's words; the detail may be empty).
struct SaveFailure {
    QString headline;
    QString detail;
    // Already shown to the user by the part that failed.
    bool reported = false;
    // The text's bytes when it was past what its frame can state.
    qsizetype tooLargeBytes = 0;
    SaveCause cause = SaveCause::Other;

    bool failed() const { return !headline.isEmpty(); }
    // Headline and detail on one line, for log and status lines.
    QString inOneLine() const;
    // Headline, an empty line and the detail, for a message box.
    QString forMessage() const;
};

// Enciphers the data text (UTF-8 bytes) and, when `file` is not nil,
// replaces the file's content with it.
// Normal form: encryptPreferences(text, Base64) - one Base64 line and CR.
// Distribution form: "qndd" CR, the current seconds in 12 digits, CR, and
// encryptForDistribution(encryptPreferences(text, raw)).
//
// Returns the content when it was made and, with a file, written. Returns
// the empty text when the guard does not hold (no error), and when the text
// could not be enciphered (a text past the data file's limit among them) or
// the file could not be written: then nothing was written, the old file
// stays whole, and the reason goes to `error` in one line (also when the new
// file is in place but the disk did not confirm its folder's flush: a power
// loss could still undo it, so it is not a save). Without an `error` to
// fill, the failure is shown through the error reporter, so it is never
// silent.
QByteArray saveEncryptedDataFile(const fw::FolderItem& file, const QByteArray& text, bool distribution, SaveGuard guard,
                                 QString* error = nullptr);
// The same, handing every failure to `failure` (emptied first; no failure
// when the guard does not hold) and showing none.
QByteArray saveEncryptedDataFile(const fw::FolderItem& file, const QByteArray& text, bool distribution, SaveGuard guard,
                                 SaveFailure* failure);

// The data text (UTF-8 bytes) of a normal-form file; empty for a nil or
// missing file, one that cannot be read, an empty one and one that
// deciphers under neither scheme.
QByteArray readDataFile(const fw::FolderItem& file);

// The 12-digit seconds field of the distribution form.
QByteArray distributionStamp(double totalSeconds);

} // namespace store
