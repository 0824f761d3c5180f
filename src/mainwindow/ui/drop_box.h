#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "mainwindow/page_title.h"

class QWidget;

namespace fw {
class Window;
}

// Adding a service from a dropped or pasted text: a text that begins with
// "http" is a web address, whose page is fetched once for its title.
namespace mainwindow {

// The drop box's contextual menu, its one item "Paste URL or Textclip",
// opened 8 pixels up and left of the click at (x, y) in the box. When the
// item is chosen and the clipboard holds a text of one character or more,
// that text goes to `add`. For the main window's drop box and the floater's.
void runDropBoxPasteMenu(const fw::Window& window, const QWidget& box, int x, int y,
                         const std::function<void(const QString&)>& add);

} // namespace mainwindow
