#pragma once

#include <QString>

namespace fw {
class ListBox;
}

// Rows of the organiser's three folder lists: each shows the folder
// picture, or the highlight picture while a drag is over it or it flashes
// after a drop; the row's tag says which, so the state does not hang on
// whether the pictures could be loaded.
namespace organiser {

// Appends a row with the plain folder picture; returns its number.
int addFolderRow(fw::ListBox& list, const QString& name, bool editable, bool italic);
// Whether a row of the list shows the name (ignoring letter case).
bool listShows(const fw::ListBox& list, const QString& name);

bool rowHighlighted(const fw::ListBox& list, int row);
void setRowHighlighted(fw::ListBox& list, int row, bool on);

} // namespace organiser
