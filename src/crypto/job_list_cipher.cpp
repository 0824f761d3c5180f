#include "crypto/job_list_cipher.h"

#include "config/build_settings.h"
#include "crypto/framed_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/digest.h"
#include "store/store_state.h"

namespace crypto {

namespace {

constexpr int kFiller = 31;

} // namespace

QByteArray importExportPrefsKey()
{
    return kit::hmacSha256(config::setting("importexport.key.text"), store::state().MasterPassword.toUtf8());
}

QByteArray encryptImportExportPrefs(const QByteArray& text)
{
    kit::AesEcb aes(importExportPrefsKey());
    return kit::base64Encode(encipherFramed(aes, text, kFiller));
}

QByteArray decryptImportExportPrefs(const QByteArray& stored)
{
    kit::AesEcb aes(importExportPrefsKey());
    return decipherFramed(aes, kit::base64Decode(stored), kFiller);
}

} // namespace crypto
