#include "framework/text/display_text.h"

namespace fw {

QString crToLf(const QString& text)
{
    if (!text.contains(QChar('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

QString lfToCr(const QString& text)
{
    QString out = text;
    out.replace(QChar('\n'), QChar('\r'));
    return out;
}

QString toDisplay(const QString& text)
{
    // Most texts have neither: they are shown as they are, without a copy.
    if (!text.contains(QChar('\r')) && !text.contains(QChar('&')))
        return text;
    QString out = crToLf(text);
    out.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

QString escapeMnemonics(const QString& text)
{
    QString out = text;
    out.replace(QChar('&'), QStringLiteral("&&"));
    return out;
}

} // namespace fw
