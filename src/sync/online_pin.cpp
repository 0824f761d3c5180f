/*
 * Turns the online-sync window's input into text and builds the account printout. The two pad
 * functions and the key filter each take their input as arguments and return a result, with no
 * state kept between calls. A pad entry and a generated PIN both separate numbers with a comma and
 * a blank, which is why the back key can treat that pair as one unit. The printout takes
 * ready-made time and date texts, so a caller formats the moment first.
 */
#include "sync/online_pin.h"

#include "framework/text/random.h"
#include "framework/time/locale_texts.h"

namespace onlinesync {

QString pinPadAppend(const QString& text, QChar key)
{
    return key == u',' ? text + QStringLiteral(", ") : text + key;
}

// "12, " becomes "12" in one step, and "12" then becomes "1".
QString pinPadBack(const QString& text)
{
    QString rest = text;
    // chop() stops at the empty text, where left() of a negative size would
    // give the whole text back.
    rest.chop(text.endsWith(u' ') ? 2 : 1);
    return rest;
}

QString generateEncryptionPIN(fw::Random& random)
{
    QStringList numbers;
    // The bound is exclusive, so each number lies in 0 to 65535, without leading zeros.
    for (int i = 0; i < 8; ++i)
        numbers.append(QString::number(random.below(65536)));
    return numbers.join(QStringLiteral(", "));
}

bool onlineSyncKeyPasses(const QString& key)
{
    // An empty text stops here, so at(0) below has a character to read; a character made of two
    // UTF-16 units is turned away too.
    if (key.size() != 1)
        return false;
    const char16_t c = key.at(0).unicode();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return c == 8 || c == 127 || c == 28 || c == 29;
}

QStringList syncTimeRows()
{
    QStringList rows;
    for (int hour = 7; hour <= 23; ++hour) {
        // Noon keeps its 12 and, not being below 12, gets "pm"; 13 becomes "1:00pm".
        const int shown = hour > 12 ? hour - 12 : hour;
        rows.append(QString::number(shown) + (hour < 12 ? QStringLiteral(":00am") : QStringLiteral(":00pm")));
    }
    rows.append(QStringLiteral("3:00am"));
    return rows;
}

QString onlineSyncPrintout(const QString& editionName, const QString& time, const QString& date,
                           const QString& username, const QString& password, const QString& pin)
{
    const QStringList lines {
        QStringLiteral("Quendrel Online Sync Details (") + editionName + u')',
        QString(),
        QStringLiteral("(printed ") + time + u' ' + date + u')',
        QString(),
        QStringLiteral("Username: ") + username,
        QStringLiteral("Password: ") + password,
        QStringLiteral("Encryption PIN: ") + pin,
        QString(),
        QStringLiteral("***** Please file this document in a secure place *****"),
    };
    return lines.join(QChar(13));
}

QString printoutTime(const fw::Date& moment)
{
    QString time;
    // The locale decides the form, and isSpace() also catches no-break spaces: "3:05 PM" becomes
    // "3:05pm".
    for (QChar c : fw::LocaleTexts().shortTime(moment)) {
        if (!c.isSpace())
            time.append(c.toLower());
    }
    return time;
}

QString printoutDate(const fw::Date& moment)
{
    return fw::LocaleTexts().shortDate(moment);
}

} // namespace onlinesync
