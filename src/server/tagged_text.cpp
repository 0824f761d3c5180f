/*
 * Builds and reads single tagged elements by plain string search, without a parser.
 */
#include "server/tagged_text.h"

#include "framework/text/text.h"

namespace server {

QString getXMLValue(const QString& text, const QString& tag)
{
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const long openAt = fw::text::inStr(text, open);
    const long closeAt = fw::text::inStr(text, close);
    // Positions count from 1, so 0 means not found.
    if (openAt == 0 || closeAt == 0)
        return {};
    // For "<A>xy</A>" openAt is 1 and closeAt 6, so start is 4 and count 2.
    const long start = openAt + fw::text::len(open);
    const long count = closeAt - start;
    if (count <= 0)
        return {};
    return fw::text::mid(text, start, count);
}

QString withoutAngleBrackets(const QString& value)
{
    QString out = value;
    out.remove(u'<');
    out.remove(u'>');
    return out;
}

QString taggedElement(const QString& tag, const QString& value)
{
    return u'<' + tag + u'>' + withoutAngleBrackets(value) + QStringLiteral("</") + tag + u'>' + QChar(13);
}

} // namespace server
