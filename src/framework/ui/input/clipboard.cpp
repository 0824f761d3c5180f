#include "framework/ui/input/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace fw {
namespace {

class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text, bool sensitive) override
    {
        QClipboard* board = QGuiApplication::clipboard();
        if (!sensitive) {
            // Same ownership as before: an empty text still makes us the
            // owner, which is what clearing relies on.
            board->setText(text, QClipboard::Clipboard);
            return;
        }
        auto* data = new QMimeData;
        data->setText(text);
        data->setData(QString::fromLatin1(kPasswordManagerHintMime), QByteArray(kPasswordManagerHintSecret));
        board->setMimeData(data, QClipboard::Clipboard); // takes ownership
    }

    QString text() const override { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

    bool hasText() const override
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        return data && data->hasText();
    }
};

} // namespace

std::shared_ptr<Clipboard> makeProductionClipboard()
{
    return std::make_shared<QtClipboard>();
}

} // namespace fw
