#pragma once

// The guard of the routines that catch every exception of their body: the
// routine's fixed identifier goes to the error reporter and the routine
// returns its default result.

#include <QString>

#include "store/error_reporter.h"

namespace crypto::detail {

template <class R, class Body>
R guarded(const char* identifier, R fallback, Body&& body)
{
    try {
        return body();
    } catch (...) {
        store::reportError(QString::fromLatin1(identifier));
        return fallback;
    }
}

} // namespace crypto::detail
