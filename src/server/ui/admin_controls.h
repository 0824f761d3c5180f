#pragma once

#include <QString>

#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace server {

// How the administration windows draw a label's text.
enum class AdminText {
    Arial,   // "Arial" 14
    Heading, // "Arial" 18, bold
    Link,    // "Arial" 14, underlined, blue
    System,  // the system font at its default size
};

// A label at its place in a window's content area, black unless a link.
fw::Label* adminLabel(QWidget* parent, const QString& text, int left, int top, int width, int height, AdminText style,
                      Qt::Alignment align);

// A text field at its place; Arial 14 or the system font.
fw::TextField* adminField(QWidget* parent, int left, int top, int width, int height, bool arial14);

// The window settings the three administration windows share: a resizable
// document window of the given size, no smaller than 64 x 64.
void applyAdminWindowSettings(fw::Window& window, const QString& title, int width, int height);

// The sample administrators both group windows list.
inline const QString kSampleGroupAdmins[3] = { QStringLiteral("Lena Fairbrook"), QStringLiteral("Tomas Arlen"),
                                               QStringLiteral("Priya Holloway") };

} // namespace server
