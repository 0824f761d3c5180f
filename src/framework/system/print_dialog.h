#pragma once

#include <QString>

#include <memory>

namespace fw {

// One printed page's drawing surface, as the print dialog gives it: a font
// by name and size, and text drawn at a point of the page. The page goes to
// the printer when the surface is released.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual void setTextFont(const QString& family) = 0;
    virtual void setTextSize(int points) = 0;
    // Draws the text with its top left at (x, y), page units; every CR (or
    // LF) starts a new line, and long lines are not wrapped.
    virtual void drawText(const QString& text, int x, int y) = 0;
};

// The print dialog. Production shows Qt's print dialog; tests install a
// surface that records what is drawn.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // Shows the dialog; the page's surface, or none when the user cancels.
    virtual std::unique_ptr<PrintSurface> openPrinter() = 0;
};

} // namespace fw
