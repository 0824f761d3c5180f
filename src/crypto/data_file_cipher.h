#pragma once

// The data-file cipher: the data text to the bytes of the data file and
// back. Written in the AES scheme (AES-256-ECB under a key derived from two
// build settings); a legacy double-Blowfish scheme is still read.

#include <QByteArray>

#include <cstdint>

namespace crypto {

// The data-file key: HMAC-SHA-256 keyed with the data-file key text over the
// data-file message text (both build settings, as ASCII). 32 raw bytes.
QByteArray dataFileKey();

// The stored form of the data text (UTF-8 bytes) in the AES scheme:
// AES-256-ECB(frame(text) + 31 CR); with `base64`, its Base64 text followed
// by one CR. Throws CipherFailure when the text cannot be framed.
QByteArray encryptPreferences(const QByteArray& text, bool base64);

// The data text of a stored form (Base64 text when `isBase64`, else raw
// cipher text): the legacy scheme is tried first, then the AES scheme. Empty
// when neither yields a text. Guarded: an exception is reported as
// "CommonModule.decryptPreferences" and gives the empty result.
QByteArray decryptPreferences(const QByteArray& stored, bool isBase64);

// Key 1 (for 1) or key 2 (for every other value) of the legacy scheme,
// 56 bytes; empty while the build leaves the legacy keys unset.
QByteArray keyPreferences(int32_t which);

} // namespace crypto
