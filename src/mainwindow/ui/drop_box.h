#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace fw {
class Window;
}

// Adding a service from a dropped or pasted text: a text that begins with
// "http" is a web address, whose page is fetched once for its title.
namespace mainwindow {

// The title of a page: the text between its first "<title>" and its first
// "</title>" (letter case ignored), trimmed and cleaned like a service name.
// Empty when either is missing or "</title>" comes first.
QString pageTitleOf(const QByteArray& page);

// The proposed name of a dropped web address: when the text holds "://",
// the page at the address after it is fetched (over https when the text
// begins with "https", else http) and its title returned; empty when there
// is no "://", the fetch fails or the page has no title.
QString fetchDroppedPageTitle(const QString& text, int timeoutMs = 20000);

// The drop box's contextual menu, its one item "Paste URL or Textclip",
// opened 8 pixels up and left of the click at (x, y) in the box. When the
// item is chosen and the clipboard holds a text of one character or more,
// that text goes to `add`. For the main window's drop box and the floater's.
void runDropBoxPasteMenu(const fw::Window& window, const QWidget& box, int x, int y,
                         const std::function<void(const QString&)>& add);

} // namespace mainwindow
