#pragma once

#include <QString>

#include <cstdint>

#include "mainwindow/ui/timed_paste.h"

namespace app {
class CanvasButtonClass;
}

// Handing a field of the chosen service to another program: clipboard copy,
// drag-out and timed paste, chosen by the handover method and the modifier
// keys, and opening the service's web address. One implementation for the
// main window's buttons and the floater window's twins.
namespace mainwindow {

// One more use of service `index` (store::recordUse).
void recordServiceUse(int32_t index);

// The text a button hands over for service i: the first user-name field,
// the password as stored, or the notes with their line breaks as CR.
QString handoverText(PasteField field, int32_t index);

// Copies the field of the chosen service to the clipboard (with the
// password-manager hint) and records the use; nothing without a chosen
// service. An empty text leaves the clipboard as it was.
void copyChosenServiceField(PasteField field, bool recordUse = true);
// Empties the clipboard when it still holds the text the program put there,
// and forgets that text.
void clearProgramClipboard();

enum class HandoverPath { Copy, Drag, TimedPaste, None };
// Shift forces a copy, Control a drag; else the method decides.
HandoverPath handoverPath(const QString& method, bool shift, bool control);
// The path for the keys held right now and the chosen method.
HandoverPath currentHandoverPath();

enum class HandoverOrigin { MainWindow, Floater };

// The press on a handover button: on the drag path the drag starts here and
// the result is false (no release, no Action follows); otherwise the pressed
// picture shows when the press is on it.
bool pressHandoverButton(PasteField field, app::CanvasButtonClass& button, int x, int y);
// The button's Action: ends a running timed paste, then copies, records a
// drag's use, or prepares and arms a timed paste (only when a service is
// chosen). A delay of 0 arms 50 ms for the main window's user-name and
// text-clip buttons and 10 ms otherwise.
void actOnHandoverButton(PasteField field, HandoverOrigin origin);
// The hover sentence of a handover button; `title` is the field's title
// without its colon.
QString handoverHoverText(PasteField field, const QString& method, const QString& title, int32_t delay);

// The web button: opens the chosen service's address in the browser
// ("http://" put in front when it has no "://"), or with Control or Shift
// held copies it as stored. Addresses of other schemes than http, https,
// ftp and mailto open only after the user has confirmed them.
void openChosenServiceAddress();

} // namespace mainwindow
