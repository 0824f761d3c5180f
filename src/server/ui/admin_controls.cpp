/*
 * Builds the labels, text fields and window settings that the administration windows share, so
 * that they look alike. Each control is created as a child of the given parent, placed, styled and
 * then returned for the caller to keep.
 */
#include "server/ui/admin_controls.h"

namespace server {

fw::Label* adminLabel(QWidget* parent, const QString& text, int left, int top, int width, int height, AdminText style,
                      Qt::Alignment align)
{
    auto* label = new fw::Label(parent);
    label->setGeometry(left, top, width, height);
    if (style == AdminText::System) {
        label->setTextFont(QStringLiteral("System"));
    } else {
        label->setTextFont(QStringLiteral("Arial"));
        label->setTextSize(style == AdminText::Heading ? 18 : 14);
    }
    label->setBold(style == AdminText::Heading);
    if (style == AdminText::Link) {
        // The underline is set on a copy of the label's current font, so the face and size chosen
        // above are kept.
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
    }
    label->setTextColor(style == AdminText::Link ? QColor(0x00, 0x00, 0xFF) : QColor(Qt::black));
    // The caller chooses the horizontal side only; the text is always centred vertically.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

fw::TextField* adminField(QWidget* parent, int left, int top, int width, int height, bool arial14)
{
    auto* field = new fw::TextField(parent);
    field->setGeometry(left, top, width, height);
    if (arial14) {
        field->setTextFont(QStringLiteral("Arial"));
        field->setTextSize(14);
    } else {
        field->setTextFont(QStringLiteral("System"));
    }
    return field;
}

void applyAdminWindowSettings(fw::Window& window, const QString& title, int width, int height)
{
    window.setTitle(title);
    window.setWidth(width);
    window.setHeight(height);
    // Only the main window shows the menu bar; the shortcuts work here too.
    window.setMinimumSize(64, 64);
    window.setMaximumSize(32000, 32000);
}

} // namespace server
