#pragma once

#include <QString>

#include "store/error_reporter.h"

namespace mainwindow {

// Runs a method body that guards itself: any exception goes to the error
// reporter under the method's identifier ("5", "MainWindow.x"), and the
// method ends.
template <class Body>
void guardedBody(const char* identifier, Body&& body)
{
    try {
        body();
    } catch (...) {
        store::reportError(QString::fromLatin1(identifier));
    }
}

} // namespace mainwindow
