#pragma once

#include <QByteArray>

// The cipher of the auto-distribution settings file ("ImportExportPrefs.txt"):
// Base64 of AES-256-ECB(frame(text) + 31 CR) under HMAC-SHA-256 keyed with
// the build setting "importexport.key.text" over the master password now
// held. Nothing follows the Base64 text.
namespace crypto {

// The settings key under the current MasterPassword; 32 raw bytes.
QByteArray importExportPrefsKey();

// Throws CipherFailure when the text cannot be framed.
QByteArray encryptImportExportPrefs(const QByteArray& text);

// The plain text of a file written by encryptImportExportPrefs under the
// same master password; empty when it does not decipher.
QByteArray decryptImportExportPrefs(const QByteArray& stored);

} // namespace crypto
