#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "framework/files/folder_item.h"
#include "framework/time/date.h"

class QWidget;

namespace store {
class PopupRows;
}

// Small shared routines that windows and jobs all over the program call.
// Text comparisons here ignore letter case.
namespace app {

// --- Text tests and trimming ---

// The text is not empty and holds only the digits 0-9.
bool isNumeric(const QString& text);
// The leading run of digits ("42abc" gives "42"); empty when the text does
// not begin with a digit.
QString stripNumber(const QString& text);
// The text without the CR and LF characters at its start.
QString removeLeadingCRLF(const QString& text);
// The bytes taken as UTF-8 text; nothing is converted.
QString setToUTF8(const QByteArray& bytes);
// The key text is backspace (8), delete (127), left (28) or right (29):
// filtered text fields let these through whatever else they refuse.
bool itsAControlKey(const QString& key);
// Return and Enter: a one-line field types neither, and they go on to the
// window's default button, so a field's filter of typed characters passes
// them.
bool pressesTheDefaultButton(const QString& key);

// --- Date and time texts (the empty text for no date) ---

// "5Mar2024": day without leading zero, three-letter month, year.
QString formatCompactDate(const std::optional<fw::Date>& date);
// "5 March 2024".
QString formatLongDate(const std::optional<fw::Date>& date);
// The system's short time text in lower case without blanks ("9:05am").
QString formatShortTime(const std::optional<fw::Date>& date);
// The same from the long time text, with seconds ("9:05:17am").
QString formatTimeLower(const std::optional<fw::Date>& date);

// --- Idle lock, timed paste, start-up helpers ---

// Restarts the idle-lock countdown after a user action and lifts its
// suspension: the deadline becomes now plus the idle period.
void resetAutoLockTimer();
// Brings a timed paste to rest: nothing waits for the paste delay, nothing
// more is typed, the queue is empty.
void cancelTimedPaste();
// A new installation identifier: the current seconds, "-", and a random
// whole number from 0 to 1,000,000.
QString getInstallationID();
// Returns once the splash window has been up 3 seconds (180 ticks); runs no
// events meanwhile.
void waitForSplashTime();
// Writes a line to the data log while it is open (never in this
// configuration).
void writeDataLogLine(const QString& text);

// --- Messages and controls ---

// Beep and the text in a modal message box. Unlike the store's reportError
// it never lets a failure pass: a box that fails is replaced once by one
// naming this routine.
void msgboxException(const QString& text);
// On a pop-up menu, selects the first row (from row 0) whose text equals the
// text; no matching row, or a control of another kind, changes nothing.
void selectPopupItemByText(QWidget* control, const QString& text);
void selectPopupItemByText(store::PopupRows& rows, const QString& text);

// --- System and process ---

// The system's version text begins with "Mac OS X".
bool isMacOSX();
// Brings this program's own windows to the front. No other process is
// looked at or touched.
void bringQNProcessToFront();

// --- Backup copies and folder clean-up ---

// Copies the file into the "Backups" folder as prefix, " ", hour and minute
// (two digits each), " ", the compact date and ".txt"; nothing when the
// folder is missing.
void backupDataFile(const fw::FolderItem& file, const QString& prefix);
// With the scope "CurrentUser": deletes every file of the "Backups" folder
// whose second "-"-separated name field is the open account's name.
void clearAutoBackupFiles(const QString& scope);
// Deletes a file, or a folder with everything in it (depth first, the last
// entry first). False when something could not be deleted.
bool deleteFolderTree(const fw::FolderItem& item);
// The two-hourly backup "PrefsDOW-<account>-<seconds>.txt" of the data file.
// Nothing calls it in this configuration.
void autoBackupDataFile();

} // namespace app
