#pragma once

#include <QString>
#include <QStringList>

// The timed paste: a field of the chosen service typed into whatever window
// has the focus a while after a handover button was pressed. The button
// prepares the text and arms the main window's PasteTimer; when it fires the
// text is cut into chunks, and PacedPasteTimer posts one chunk every 400 ms:
// Tab and Return as key strokes, any other text through the clipboard and
// Ctrl+V. The tick after the last chunk clears the clipboard.
//
// One implementation for the main window and the floater window: both call
// these routines, which work on the main window's timers and clipboard
// memory.
namespace mainwindow {

// --- The texts, without any window ---

// The first field of a user name: " # ", " #" and "# " mark field
// boundaries (in that order of replacement); blanks at both ends go.
QString firstUsernameField(const QString& username);
// The text a user-name paste types: the user name with TAB at its field
// markers, then a TAB and the password when the name ends with a marker or
// auto-enter is on.
QString usernamePasteText(const QString& username, const QString& password, bool autoEnter);
// The chunks of a paste text: each non-empty TAB-separated field, a TAB
// chunk after each non-empty field but the last, and a closing CR chunk when
// auto-enter is on, Control was not held and there are two fields or more.
QStringList pasteChunks(const QString& text, bool autoEnter, bool controlKeyDown);

// --- The running paste ---

// Ends any timed paste: both timers off, the queue emptied, and the text the
// armed paste would have typed forgotten (a later press with no service
// chosen must type nothing). The clipboard is left as it is.
void cancelTimedPaste();

// What the lock, the idle lock and quitting do first: end the timed paste,
// then clear the clipboard if it still holds the program's text. A paste
// armed before the lock therefore types nothing afterwards.
void endHandoversForLock();

enum class PasteField { Username, Password, Textclip };

// Prepares TimedPasteText from the service chosen in the main window; false
// (and nothing prepared) when no service is chosen.
bool prepareTimedPaste(PasteField field);

// PasteTimer's work: cuts TimedPasteText into the queue and starts typing.
void splitTimedPaste();
// PacedPasteTimer's work: posts the next chunk, or after the last one clears
// the clipboard. When no key stroke can be posted (no X11 display, no XTEST)
// the paste stops at once, says so, and the clipboard loses the program's
// chunk.
void postNextPasteChunk();

} // namespace mainwindow
