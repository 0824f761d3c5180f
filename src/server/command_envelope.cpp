#include "server/command_envelope.h"

#include "config/build_settings.h"
#include "crypto/compression.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/salted_digest.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "store/data_file.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace server {

namespace {

constexpr int kTrailerLength = 31;

// Services past what a framed text can hold are not uploaded; the user is
// told in the data file's words.
void reportTooLargeToUpload(qsizetype bytes)
{
    const QString& end = store::state().MessageLineEnd;
    store::reportError(QStringLiteral("Your services could not be sent to the central server.") + end + end
                       + store::tooLargeReason(bytes));
}

// The service data in distribution-file form, always made (an upload must
// never go out empty); empty when it cannot be made, which has been
// reported.
QString uploadData()
{
    store::StoreState& st = store::state();
    st.DistributionPassword = builtInDistributionPassword();
    QString text;
    try {
        text = store::buildServiceDataText(store::TextArray(), st.MasterPassword);
    } catch (const store::DataTooLarge& tooLarge) {
        reportTooLargeToUpload(tooLarge.bytes());
        return {};
    }
    return fw::markUtf8(
        store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(text), true, store::SaveGuard::Always));
}

} // namespace

QString qnsCommandName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("QNServerValidate");
    case 1: return QStringLiteral("QNUserLogin");
    case 2: return QStringLiteral("QNSavePrefs");
    case 3: return QStringLiteral("QNGetGroupData");
    case 4: return QStringLiteral("QNSetGroupData");
    case 5: return QStringLiteral("QNReadData");
    case 6: return QStringLiteral("QNWriteData");
    case 7: return QStringLiteral("QNClear");
    case 9: return QStringLiteral("QNPing");
    default: return {};
    }
}

QString builtInDistributionPassword()
{
    return QString::fromUtf8(config::setting("distribution.builtin.password"));
}

FieldTable buildQNSCommandFields(int code)
{
    const fw::Date now = fw::now();
    FieldTable table;
    if (code != kQNSPing && code != kQNSValidate && code != kQNSUserLogin && code != kQNSReadData
        && code != kQNSWriteData)
        return table;

    const fw::SystemInfo& system = *fw::platform().systemInfo;
    table.set(QStringLiteral("QNCommand"), qnsCommandName(code));
    table.set(QStringLiteral("QNIPAddress"), qnServerChannel().QNServerSocket().localAddress());
    table.set(QStringLiteral("QNTime"), fw::format(now.totalSeconds(), u"#"));
    if (code == kQNSPing || code == kQNSValidate)
        return table;

    table.set(QStringLiteral("QNUserLogin"), system.shortUsername());
    if (code == kQNSUserLogin) {
        const SettingsWindowLink& window = *links().settingsWindow;
        table.set(QStringLiteral("QNComputerName"), system.computerName());
        table.set(QStringLiteral("QNComputerSignature"), crypto::md5SaltedHex(system.serialNumber()));
        table.set(QStringLiteral("QNInstallationID"), store::state().InstallationID);
        table.set(QStringLiteral("QNUserName"), window.userNameField());
        table.set(QStringLiteral("QNDepartment"), window.departmentField());
        table.set(QStringLiteral("QNEmailAddress"), window.emailAddressField());
    } else if (code == kQNSWriteData) {
        table.set(QStringLiteral("QNData"), uploadData());
    }
    return table;
}

QString buildQNSCommand(int code)
{
    const FieldTable table = buildQNSCommandFields(code);
    if (code == kQNSWriteData && table.value(QStringLiteral("QNData"), QString()).isEmpty())
        return {};
    const QString text = dictionaryToTaggedText(table);
    // The command is framed like the data text it carries, and a little
    // longer: services that fill the data file can be too many to upload.
    if (code == kQNSWriteData)
        if (const qsizetype bytes = fw::utf8Bytes(text).size(); bytes > crypto::kMaxFramedLength) {
            reportTooLargeToUpload(bytes);
            return {};
        }
    return text.isEmpty() ? QString() : encryptQNSCommand(text);
}

QString dictionaryToTaggedText(const FieldTable& table)
{
    QString text;
    for (long i = 0; i < table.count(); ++i)
        text += taggedElement(table.key(i), table.value(i));
    return text;
}

QByteArray buildQNSCommandKey()
{
    return config::hexSetting("qnserver.command.key");
}

QByteArray qnsCommandIv()
{
    return config::hexSetting("qnserver.command.iv");
}

QString encryptQNSCommand(const QString& text)
{
    const QByteArray framed = crypto::compressString(fw::utf8Bytes(text));
    if (framed.isEmpty())
        return {};
    kit::AesCbc cipher(buildQNSCommandKey(), qnsCommandIv());
    const QByteArray sealed = cipher.encryptAll(framed + QByteArray(kTrailerLength, '\r'));
    if (sealed.isEmpty())
        return {};
    QByteArray b64 = kit::base64Encode(sealed);
    b64.replace('+', '-');
    b64.replace('/', '.');
    return QString::fromLatin1(b64);
}

QString decryptQNSCommand(const QString& text)
{
    QByteArray b64 = text.toLatin1();
    b64.replace('-', '+');
    b64.replace('.', '/');
    kit::AesCbc cipher(buildQNSCommandKey(), qnsCommandIv());
    if (!cipher.isValid()) {
        store::reportError(QStringLiteral("CommonModule.decryptQNSCommand"));
        return {};
    }
    const QByteArray clear = cipher.decryptAll(kit::base64Decode(b64));
    if (clear.size() < kTrailerLength)
        return {};
    return fw::markUtf8(crypto::decompressString(clear.chopped(kTrailerLength)));
}

} // namespace server
