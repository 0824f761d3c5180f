#pragma once

#include <QString>

#include <memory>

#include "framework/system/print_dialog.h"

class QPrinter;

namespace fw {

// Qt's print dialog over a printer of its own.
std::shared_ptr<PrintDialog> makeQtPrintDialog();

// A surface that paints one page on the printer; the printer is released
// with the surface, which ends the page and sends it. A printer set to PDF
// output writes the page to its file.
std::unique_ptr<PrintSurface> makePrinterSurface(std::unique_ptr<QPrinter> printer);

} // namespace fw
