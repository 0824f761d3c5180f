#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The cipher of the auto-distribution settings file ("ImportExportPrefs.txt").
// Written in the current scheme: Base64 of AES-256-ECB(frame(text) + 31 CR)
// under HMAC-SHA-256 keyed with the build setting "importexport.key.text"
// over the master password. Nothing follows the Base64 text. An older
// scheme is still read: Base64 of Blowfish-ECB twice (key 1 inside, key 2
// outside) over frame(text) + 7 filler bytes, with the two legacy keys of
// the build settings.
namespace distribution {

// The settings key under that master password (by default the one now
// held); 32 raw bytes.
QByteArray importExportPrefsKey();
QByteArray importExportPrefsKey(const QString& masterPassword);

// Throws CipherFailure when the text cannot be framed.
QByteArray encryptImportExportPrefs(const QByteArray& text);

// The plain text of a settings file in either scheme: the older one first,
// then the current one under that master password (by default the one now
// held). Empty when neither yields a text. The older attempt raises nothing
// on a current-scheme file (the kit deciphers without a padding check), so a
// current file always reaches its own attempt; any exception is reported as
// "CommonModule.decryptImportExportPrefs" and gives the empty result.
QByteArray decryptImportExportPrefs(const QByteArray& stored);
QByteArray decryptImportExportPrefs(const QByteArray& stored, const QString& masterPassword);

// Key 1 (for 1) or key 2 (for every other value) of the older scheme,
// 56 bytes; empty while the build leaves the legacy keys unset.
QByteArray keyImportExportPrefs(int32_t which);

} // namespace distribution
