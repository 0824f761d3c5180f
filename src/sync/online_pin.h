#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class Date;
class Random;
} // namespace fw

// What the online-sync window does with its texts, apart from the window:
// the PIN pad's keys, Generate PIN, the key filter of its three fields, the
// rows of its daily-sync pop-up and the account printout.
namespace onlinesync {

// The text after one pad key: a digit appends itself, "," appends ", ".
// The pad checks neither the length nor the form of the result.
QString pinPadAppend(const QString& text, QChar key);

// The text after the pad's back key: the last character goes, or the last
// two when the last is a blank, so a ", " separator goes as a whole.
QString pinPadBack(const QString& text);

// Eight numbers, each 16 uniform bits from the random source, joined by
// ", ".
QString generateEncryptionPIN(fw::Random& random);

// Whether a typed key reaches one of the window's three fields: letters of
// either case and digits, and the editing keys backspace, delete and the
// left and right arrows. Everything else (blank, punctuation, Tab, Return,
// Escape, up and down) stays out.
bool onlineSyncKeyPasses(const QString& key);

// The daily-sync times: "7:00am" to "11:00pm" by the hour, then "3:00am".
QStringList syncTimeRows();

// The nine lines of the account printout, joined by CR: the title with the
// edition, the moment printed (short time lower-cased without blanks, short
// date), and the three field texts as they stand, in the clear.
QString onlineSyncPrintout(const QString& editionName, const QString& time, const QString& date,
                           const QString& username, const QString& password, const QString& pin);

// The printout's time and date texts for a moment.
QString printoutTime(const fw::Date& moment);
QString printoutDate(const fw::Date& moment);

} // namespace onlinesync
