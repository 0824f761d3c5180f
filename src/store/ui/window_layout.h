#pragma once

#include <QString>
#include <QWidget>

namespace store::detail {

// Places a control at its layout position and names it, so that it can be
// found by its name in the window.
template <class C>
C* placed(C* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

} // namespace store::detail
