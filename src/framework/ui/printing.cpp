#include "framework/ui/printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "framework/system/message_box.h"
#include "framework/ui/control.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

class PrinterSurface : public PrintSurface {
public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer)
        : printer_(std::move(printer))
        , painter_(printer_.get())
    {
        // Points of 1/72 inch, as the page positions count them.
        const double scale = printer_->resolution() / 72.0;
        painter_.scale(scale, scale);
    }

    ~PrinterSurface() override { painter_.end(); }

    void setTextFont(const QString& family) override
    {
        QFont f = fontNamed(painter_.font(), family);
        if (size_ > 0)
            f.setPointSizeF(size_);
        painter_.setFont(f);
    }

    void setTextSize(int points) override
    {
        size_ = points;
        QFont f = painter_.font();
        f.setPointSizeF(points);
        painter_.setFont(f);
    }

    void drawText(const QString& text, int x, int y) override
    {
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QFontMetrics metrics(painter_.font(), printer_.get());
        // The metrics are the printer's device units; the painter draws in
        // points.
        const double scale = printer_->resolution() / 72.0;
        const double lineHeight = metrics.lineSpacing() / scale;
        const double ascent = metrics.ascent() / scale;
        double baseline = y + ascent;
        for (const QString& line : lines.split(u'\n')) {
            painter_.drawText(QPointF(x, baseline), line);
            baseline += lineHeight;
        }
    }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    int size_ = 0;
};

class QtPrintDialog : public PrintDialog {
public:
    std::unique_ptr<PrintSurface> openPrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Over the window that asks, as the message box and the choosers;
        // on the heap, so that a window closed meanwhile takes it safely.
        QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), WindowRegistry::asker());
        bool accepted = false;
        {
            // A question as any other: the job steps wait while it is open.
            const OpenQuestion open;
            accepted = dialog->exec() == QDialog::Accepted;
        }
        if (!dialog)
            return nullptr;
        delete dialog;
        if (!accepted)
            return nullptr;
        return makePrinterSurface(std::move(printer));
    }
};

} // namespace

std::shared_ptr<PrintDialog> makeQtPrintDialog()
{
    return std::make_shared<QtPrintDialog>();
}

std::unique_ptr<PrintSurface> makePrinterSurface(std::unique_ptr<QPrinter> printer)
{
    return std::make_unique<PrinterSurface>(std::move(printer));
}

} // namespace fw
