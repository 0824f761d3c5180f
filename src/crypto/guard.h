#pragma once

// The guard of the routines that catch every exception of their body: the
// routine's fixed identifier is shown with the alert sound in the simple
// message box (as the store's error reporter shows a message) and the
// routine returns its default result.

#include <QString>

#include "framework/system/message_box.h"

namespace crypto::detail {

template <class R, class Body>
R guarded(const char* identifier, R fallback, Body&& body)
{
    try {
        return body();
    } catch (...) {
        fw::beepAndShow(QString::fromLatin1(identifier));
        return fallback;
    }
}

} // namespace crypto::detail
