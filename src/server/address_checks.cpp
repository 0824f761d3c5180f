#include "server/address_checks.h"

#include <QList>
#include <QStringView>

namespace server {

namespace {

bool onlyFrom(const QString& text, QStringView allowed)
{
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A non-empty run of digits whose value is at most 255, however many
// leading zeros it has.
bool isAddressPart(QStringView part)
{
    if (!isDigits(part))
        return false;
    while (part.size() > 1 && part.front() == u'0')
        part = part.mid(1);
    return part.size() < 3 || (part.size() == 3 && part <= u"255");
}

} // namespace

bool isValidServerAddress(const QString& text)
{
    if (!onlyFrom(text, u"1234567890.:"))
        return false;
    if (text.count(u'.') != 3 || text.count(u':') > 1)
        return false;
    const qsizetype colon = text.indexOf(u':');
    QStringView host(text);
    if (colon >= 0) {
        if (!isDigits(QStringView(text).mid(colon + 1)))
            return false;
        host = host.left(colon);
    }
    // With the colon before the third dot the host holds fewer than three
    // dots, so it does not split into four parts.
    const QList<QStringView> parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QStringView part : parts)
        if (!isAddressPart(part))
            return false;
    return true;
}

bool isAddressText(const QString& text)
{
    return onlyFrom(text, u"1234567890.:");
}

bool isValidEmailText(const QString& text)
{
    return onlyFrom(text, u"1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@._-+");
}

bool isValidNameText(const QString& text)
{
    static const QString refused = QStringLiteral("<>'\"!#$%^&*\\?");
    for (const QChar c : text)
        if (refused.contains(c))
            return false;
    return true;
}

} // namespace server
