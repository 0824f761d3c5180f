#include "store/recovery_clue.h"

#include "config/build_settings.h"
#include "crypto/core_block.h"
#include "crypto/kit/digest.h"
#include "store/store_state.h"

namespace store {

namespace {

// 0-15 for a hexadecimal digit of either case, -1 for any other character.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

const char kUpperDigits[] = "0123456789ABCDEF";

} // namespace

QString textToHex(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) {
        out += QChar(kUpperDigits[(quint8(b) >> 4) & 0xf]);
        out += QChar(kUpperDigits[quint8(b) & 0xf]);
    }
    return out;
}

QByteArray hexToText(const QString& hex)
{
    if (hex.size() % 2 != 0 || !isHexText(hex))
        return {};
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2)
        out += char(16 * hexValue(hex[i]) + hexValue(hex[i + 1]));
    return out;
}

QString xorHexStrings(const QString& first, const QString& second)
{
    const QString a = first.toUpper();
    const QString b = second.toUpper();
    if (a.isEmpty() || a.size() != b.size())
        return {};
    QString out;
    out.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int x = hexValue(a[i]);
        if (x < 0)
            return QStringLiteral("ConversionError");
        const int y = hexValue(b[i]);
        if (y < 0)
            return QStringLiteral("ConversionError");
        out += QChar(kUpperDigits[x ^ y]);
    }
    return out;
}

bool isHexText(const QString& text)
{
    for (QChar c : text) {
        if (hexValue(c) < 0)
            return false;
    }
    return true;
}

QString hashRecoveryAnswers(const fw::Array<QString>& answers)
{
    if (answers.isEmpty())
        return {};
    QString joined;
    for (const QString& answer : answers)
        joined += answer.toLower();
    return textToHex(kit::hmacSha256(config::setting("recovery.key.text"), joined.toUtf8()));
}

void clearRecoveryQuestionArrays()
{
    state().MasterQuestionArray.clear();
    state().MasterAnswerArray.clear();
}

QString recoveryClue(const QString& masterPassword, const fw::Array<QString>& answers)
{
    return xorHexStrings(textToHex(crypto::hashMasterPassword(masterPassword)), hashRecoveryAnswers(answers));
}

QByteArray recoveryKey(const QString& clue, const fw::Array<QString>& answers)
{
    return hexToText(xorHexStrings(clue, hashRecoveryAnswers(answers)));
}

} // namespace store
