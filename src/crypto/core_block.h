#pragma once

// The core block: the part of the data text that the master password
// protects, enciphered under the master-password digest.

#include <QByteArray>
#include <QString>

namespace crypto {

// The master-password digest: HMAC-SHA-256 keyed with the core-block key
// text (a build setting, as ASCII) over the password's UTF-8 bytes, exactly
// as typed (no case folding, no trimming). 32 raw bytes.
QByteArray hashMasterPassword(const QString& password);

// Base64(AES-256-ECB under the password's digest of frame(text) + 31 CR),
// on one line with no line end. Throws CipherFailure when the text cannot be
// framed.
QString encryptCoreBlock(const QByteArray& text, const QString& password);

// No less than the length of encryptCoreBlock's result for a text of
// `textBytes` bytes, whatever it holds (a text that compresses to nothing
// and one that does not compress at all alike).
qsizetype coreBlockLengthBound(qsizetype textBytes);

// The block's text (UTF-8 bytes) deciphered with a 32-byte key; empty for a
// wrong or damaged block, input that is not Base64, and a key of any other
// length.
QByteArray decryptCoreBlock(const QString& block, const QByteArray& key);

// True when the password opens the block: its text is not empty and starts
// with "x" or "X".
bool checkMasterPassword(const QString& block, const QString& password);

} // namespace crypto
