#include "framework/net/form_encode.h"

namespace fw {
namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

void appendEncoded(QString& out, const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
}

} // namespace

QString formEncode(const FormPairs& pairs)
{
    QString out;
    for (const auto& [key, value] : pairs) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        appendEncoded(out, key);
        out += QLatin1Char('=');
        appendEncoded(out, value);
    }
    return out;
}

} // namespace fw
