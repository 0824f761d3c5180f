#pragma once

#include <QString>

#include <cstdint>

#include "framework/text/array.h"

// The module state of the service list and its actions: the filters that
// live outside the controls, the rebuild bookkeeping, the timed paste's queue
// and the markers of an add or edit in progress. Everything starts empty,
// false or as noted; resetListState() brings it back there (tests call it
// between cases).
namespace mainwindow {

struct ServiceListState {
    // Kind filter of the list: empty (every kind), "Bookmark", "Textclip",
    // "Login" or "Other".
    QString ServiceKindFilter;
    // The rows the last rebuild put into the service pop-up, in its order.
    fw::Array<QString> ServiceMenuTextArray;
    // True while a rebuild runs; both service pop-ups ignore changes then.
    bool ServiceMenuRebuilding = false;
    // Set by the first search of the run: every later rebuild ends with the
    // focus in the visible window's search field.
    bool SearchFocusOnRebuild = false;
    // Ticks of the last press in a search field (double-click detection).
    int32_t LastSearchClickTicks = 0;

    // The text the armed timed paste will type, fields separated by TAB.
    QString TimedPasteText;
    // The chunks still to post, front first.
    fw::Array<QString> PacedArray;
    // Control was held as a user-name or text-clip paste was armed: no
    // closing Return.
    bool PasteControlKeyDown = false;

    // The editor was opened by a drop or paste on a drop box, and that drop
    // box was the floater's; the editor clears both when it closes.
    bool EditorFromDropBox = false;
    bool DropBoxOnFloater = false;
    // The service last opened for editing, -1 for none.
    int32_t EditServiceIndex = -1;
};

ServiceListState& listState();
void resetListState();

} // namespace mainwindow
