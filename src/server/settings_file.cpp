/*
 * Turns the stored settings into an encrypted file and back. Saving goes from tagged text through
 * compression, filler, two cipher passes and Base64 to an atomic replace; loading undoes these
 * steps in reverse order and picks each value out by its tag. Both directions walk the same two
 * tables, so a tag and its field stay paired. The file reference in the shared state has to be set
 * first: while it is nil, load and save return without touching anything.
 */
#include "server/settings_file.h"

#include "config/build_settings.h"
#include "crypto/compression.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "framework/exceptions.h"
#include "framework/files/atomic_replace.h"
#include "framework/files/streams.h"
#include "framework/text/encoding.h"
#include "server/address_checks.h"
#include "server/links.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace server {

namespace {

constexpr int kFillerLength = 7;

// The member pointer lets one loop read or write whichever field belongs to the tag, as
// s.*setting.value. A setting added to a table is therefore both saved and loaded.
struct StoredSetting {
    const char* tag;
    QString ServerState::*value;
};

// The file's order.
// clang-format off
constexpr StoredSetting kStoredSettings[] = {
    { "QNServerUserName", &ServerState::QNServerUserName },
    { "QNServerEmailAddress", &ServerState::QNServerEmailAddress },
    { "QNServerDepartment", &ServerState::QNServerDepartment },
    { "QNServerOrganisation", &ServerState::QNServerOrganisation },
    { "QNServerIPAddress", &ServerState::QNServerIPAddress },
    { "QNServerComputerName", &ServerState::QNServerComputerName },
    { "QNServerComputerSignature", &ServerState::QNServerComputerSignature },
    { "QNServerNextSyncPeriod", &ServerState::QNServerNextSyncPeriod },
    { "QNServerNextSyncOffset", &ServerState::QNServerNextSyncOffset },
};

// The trusted certificate, written after the nine only while one is set, so
// a file without it is the same as ever and readers that look for the nine
// pass over it.
constexpr StoredSetting kPinSettings[] = {
    { "QNServerPinnedAddress", &ServerState::QNServerPinnedAddress },
    { "QNServerCertificatePin", &ServerState::QNServerCertificatePin },
};
// clang-format on

} // namespace

QByteArray keyQNServerPrefs(int which)
{
    return config::hexSetting(which == 1 ? "qnserver.prefs.key1" : "qnserver.prefs.key2");
}

QByteArray encryptQNServerPrefs(const QString& text)
{
    const QByteArray framed = crypto::compressString(fw::utf8Bytes(text));
    kit::BlowfishEcb first(keyQNServerPrefs(1));
    kit::BlowfishEcb second(keyQNServerPrefs(2));
    // An empty result is the failure signal: saveQNServerPrefs() stops on it before it touches the
    // file.
    if (framed.isEmpty() || !first.isValid() || !second.isValid()) {
        store::reportError(QStringLiteral("CommonModule.encryptQNServerPrefs"));
        return {};
    }
    // The filler goes on after compression and before the first pass, because
    // decryptQNServerPrefs() cuts the same number of bytes off the end before it decompresses.
    const QByteArray once = first.encryptAll(framed + QByteArray(kFillerLength, '\r'));
    const QByteArray twice = second.encryptAll(once);
    if (twice.isEmpty()) {
        store::reportError(QStringLiteral("CommonModule.encryptQNServerPrefs"));
        return {};
    }
    return kit::base64Encode(twice) + '\r';
}

QString decryptQNServerPrefs(const QByteArray& text)
{
    kit::BlowfishEcb first(keyQNServerPrefs(1));
    kit::BlowfishEcb second(keyQNServerPrefs(2));
    if (!first.isValid() || !second.isValid()) {
        store::reportError(QStringLiteral("CommonModule.decryptQNServerPrefs"));
        return {};
    }
    // The layers come off in the opposite order to encryption: Base64, then the second key, then
    // the first.
    const QByteArray clear = first.decryptAll(second.decryptAll(kit::base64Decode(text)));
    // Content too short to hold the filler gives an empty text without a report; only unusable
    // keys are reported here.
    if (clear.size() < kFillerLength)
        return {};
    return fw::markUtf8(crypto::decompressString(clear.chopped(kFillerLength)));
}

QString plainQNServerPrefsText()
{
    const ServerState& s = state();
    QString text;
    for (const StoredSetting& setting : kStoredSettings)
        text += taggedElement(QLatin1String(setting.tag), s.*setting.value);
    // Both halves must be present. With only an address or only a digest neither is written, and
    // the next load then leaves both empty.
    if (!s.QNServerPinnedAddress.isEmpty() && !s.QNServerCertificatePin.isEmpty())
        for (const StoredSetting& setting : kPinSettings)
            text += taggedElement(QLatin1String(setting.tag), s.*setting.value);
    return text;
}

bool loadQNServerPrefs()
{
    ServerState& s = state();
    const fw::FolderItem& file = s.QNServerSettingsFile;
    if (file.isNil() || !file.exists())
        return false;
    {
        // Opening for writing as well makes a read-only file raise here, before any setting has
        // changed. The probe is closed before the file is opened again for the actual read.
        auto probe = fw::BinaryStream::open(file, fw::BinaryStream::ReadWrite);
        if (!probe)
            throw fw::RuntimeException("IOException: " + file.absolutePath().toStdString()
                                       + " cannot be opened for reading and writing");
        probe->close();
    }
    auto stream = fw::TextInputStream::open(file);
    if (!stream)
        return false;
    const QByteArray content = stream->readAll();
    stream->close();
    const QString plain = decryptQNServerPrefs(content);

    // A missing tag reads as empty, so every field is overwritten and no value from before the
    // load survives.
    for (const StoredSetting& setting : kStoredSettings)
        s.*setting.value = getXMLValue(plain, QLatin1String(setting.tag));
    for (const StoredSetting& setting : kPinSettings)
        s.*setting.value = getXMLValue(plain, QLatin1String(setting.tag));

    // The window is filled before the address is judged, so it shows what was loaded even when the
    // result is false. The flag isQNServerMode is not set here.
    links().settingsWindow->showStoredSettings(s);

    return !s.QNServerIPAddress.isEmpty() && isValidServerAddress(s.QNServerIPAddress);
}

void saveQNServerPrefs()
{
    ServerState& s = state();
    if (s.QNServerSettingsFile.isNil())
        return;
    const QByteArray content = encryptQNServerPrefs(plainQNServerPrefsText());
    if (content.isEmpty())
        return; // already reported; the old file stays
    QString error;
    if (!fw::atomicReplace(s.QNServerSettingsFile, content, &error)) {
        const QString& cr = store::state().MessageLineEnd;
        store::reportError(QStringLiteral("CommonModule.saveQNServerPrefs") + cr + cr + error);
        return;
    }
    // Reached only after the replace succeeded; a failed save leaves the flag as it was.
    s.isQNServerMode = true;
}

} // namespace server
