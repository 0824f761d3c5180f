/*
 * Encrypts and decrypts the auto-distribution settings text with a key derived from the master
 * password. Writing uses the current scheme alone, while reading tries the older one first and
 * falls back to the current one. The overloads without a password take the one held in the store's
 * state at the moment of the call.
 */
#include "distribution/job_list_cipher.h"

#include "config/build_settings.h"
#include "crypto/framed_cipher.h"
#include "crypto/guard.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/digest.h"
#include "store/store_state.h"

namespace distribution {

namespace {

// Encryption and decryption must pass the same count, or files already written could not be read
// back.
constexpr int kFiller = 31;

} // namespace

QByteArray importExportPrefsKey()
{
    return importExportPrefsKey(store::state().MasterPassword);
}

QByteArray importExportPrefsKey(const QString& masterPassword)
{
    return kit::hmacSha256(config::setting("importexport.key.text"), masterPassword.toUtf8());
}

QByteArray encryptImportExportPrefs(const QByteArray& text)
{
    kit::AesEcb aes(importExportPrefsKey());
    // Runs outside any guard, so an exception from the framing reaches the caller, unlike in
    // decryption.
    return kit::base64Encode(crypto::encipherFramed(aes, text, kFiller));
}

QByteArray decryptImportExportPrefs(const QByteArray& stored)
{
    return decryptImportExportPrefs(stored, store::state().MasterPassword);
}

QByteArray decryptImportExportPrefs(const QByteArray& stored, const QString& masterPassword)
{
    return crypto::detail::guarded("CommonModule.decryptImportExportPrefs", QByteArray(), [&] {
        const QByteArray cipherText = kit::base64Decode(stored);
        QByteArray text =
            crypto::decipherLegacyDoubleBlowfish(keyImportExportPrefs(1), keyImportExportPrefs(2), cipherText);
        // An empty result is the only sign that the older scheme did not apply, so an older file
        // holding an empty text also goes on to the second attempt.
        if (!text.isEmpty())
            return text;
        kit::AesEcb aes(importExportPrefsKey(masterPassword));
        return crypto::decipherFramed(aes, cipherText, kFiller);
    });
}

QByteArray keyImportExportPrefs(int32_t which)
{
    return config::hexSetting(which == 1 ? "importexport.legacy.key1" : "importexport.legacy.key2");
}

} // namespace distribution
