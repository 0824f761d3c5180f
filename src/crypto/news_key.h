#pragma once

// The two Blowfish keys of the news files.

#include <QByteArray>

#include <cstdint>

namespace crypto {

// News key 1 (for 1) or key 2 (for every other value), 56 bytes, from the
// build settings. Guarded: a failure is reported as "CommonModule.keyNews"
// and gives the empty result.
QByteArray keyNews(int32_t which);

} // namespace crypto
