#include "info/news_file.h"

#include "crypto/framed_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/news_key.h"
#include "crypto/salted_digest.h"
#include "framework/time/clock.h"
#include "framework/time/date.h"

namespace info {

namespace {

const QChar kCR(13);
constexpr int kFiller = 7;

const QString kDigestKey = QStringLiteral("xMD5Codex");
const QString kNewsKey = QStringLiteral("xNewsTextx");
const QString kStampKey = QStringLiteral("xTimeDateStampx");

// The value between the separator after the key and `end`; empty when the
// end stands before the value would begin.
QString valueBefore(const QString& key, const QString& text, qsizetype end)
{
    const qsizetype start = key.size() + 1;
    return end > start ? text.mid(start, end - start) : QString();
}

// The Base64 body of a news file: without its leading CR and LF characters
// and without a prefix up to the first "*".
QByteArray body(const QString& newsFile)
{
    qsizetype start = 0;
    while (start < newsFile.size() && (newsFile[start] == kCR || newsFile[start] == QChar(10)))
        ++start;
    QStringView rest = QStringView(newsFile).mid(start);
    const qsizetype star = rest.indexOf(QLatin1Char('*'));
    if (star >= 0)
        rest = rest.mid(star + 1);
    return rest.toUtf8();
}

} // namespace

QString getFieldFromString(const QString& key, QString& text)
{
    if (!text.startsWith(key, Qt::CaseInsensitive))
        return QString();
    const qsizetype cr = text.indexOf(kCR);
    if (cr < 0)
        return QString();
    const QString value = valueBefore(key, text, cr);
    text.remove(0, cr + 1);
    return value;
}

QString getFieldWithTermFromString(const QString& key, QString& text)
{
    const QString terminator = key + QStringLiteral("Endx") + kCR;
    if (!text.startsWith(key, Qt::CaseInsensitive))
        return QString();
    const qsizetype end = text.indexOf(terminator, 0, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    const QString value = valueBefore(key, text, end);
    text.remove(0, end + terminator.size());
    return value;
}

NewsFileReading readNewsFile(const QString& newsFile)
{
    const QByteArray key1 = crypto::keyNews(1);
    const QByteArray key2 = crypto::keyNews(2);
    if (key1.isEmpty() || key2.isEmpty())
        return {};
    kit::BlowfishEcb inner(key1);
    kit::BlowfishEcb outer(key2);
    const QByteArray once = outer.decryptAll(kit::base64Decode(body(newsFile)));
    QString text = QString::fromUtf8(crypto::decipherFramed(inner, once, kFiller));

    const QString digest = getFieldFromString(kDigestKey, text);
    if (digest.isEmpty() || digest.compare(crypto::md5SaltedHex(text), Qt::CaseInsensitive) != 0)
        return {};
    return { true, getFieldWithTermFromString(kNewsKey, text) };
}

QString makeNewsFile(const QString& newsText, int64_t totalSeconds)
{
    QString inner = kNewsKey + QLatin1Char(' ') + newsText + kNewsKey + QStringLiteral("Endx") + kCR;
    inner += kStampKey + QLatin1Char(' ') + QString::number(totalSeconds) + kCR;
    inner.prepend(kDigestKey + QLatin1Char(' ') + crypto::md5SaltedHex(inner) + kCR);

    kit::BlowfishEcb first(crypto::keyNews(1));
    kit::BlowfishEcb second(crypto::keyNews(2));
    try {
        const QByteArray twice = second.encryptAll(crypto::encipherFramed(first, inner.toUtf8(), kFiller));
        return QString::fromLatin1(kit::base64Encode(twice));
    } catch (const crypto::CipherFailure&) {
        return QString();
    }
}

QString convertEntNews(const QString& newsText)
{
    return makeNewsFile(newsText, int64_t(fw::now().totalSeconds()));
}

} // namespace info
