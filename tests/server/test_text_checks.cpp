// The address and text checks, and the settings window's key filters that
// use them.

#include <QApplication>
#include <QKeyEvent>

#include "server/address_checks.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"

namespace servertest {
namespace {

TEST(ServerAddress, ValidAndInvalidAddresses)
{
    const char* valid[] = {
        "0.0.0.0",         "255.255.255.255", "192.168.1.20",     "127.0.0.1:11400", "10.0.0.7:1",
        "010.001.000.255", "0000255.1.1.1",   "1.2.3.4:99999999", "1.2.3.4:0",
    };
    for (const char* a : valid)
        EXPECT_TRUE(server::isValidServerAddress(QString::fromLatin1(a))) << a;

    // clang-format off
    const char* invalid[] = {
        "",                 // empty
        "256.1.1.1",        // above 255
        "1.2.3.256",
        "1.2.3",            // three numbers
        "1.2.3.4.5",        // five
        "1..3.4",           // an empty number
        ".1.2.3",
        "1.2.3.",
        "1.2.3.4:",         // nothing after the colon
        "1.2.3.4:80:81",    // two colons
        "1.2.3.4::80",
        "1.2.3.4:8a",       // a port with a letter
        "1.2.3.4:-1",
        "1.2.3:4.5",        // the colon before the third dot
        "1.2:3.4.5",
        "qns.example.org",  // host names
        "localhost:11400",
        "1.2.3.4 ",         // blanks
        " 1.2.3.4",
        "1.2. 3.4",
        "1.2.3.4:80 ",
        "１.2.3.4",         // a digit that is not ASCII
    };
    // clang-format on
    for (const char* a : invalid)
        EXPECT_FALSE(server::isValidServerAddress(QString::fromUtf8(a))) << a;
}

TEST(ServerTextChecks, CharacterSets)
{
    EXPECT_TRUE(server::isAddressText(""));
    EXPECT_TRUE(server::isAddressText("0123456789.:"));
    for (const char* t : { "a", " ", "-", "/", "\t" })
        EXPECT_FALSE(server::isAddressText(QString::fromLatin1(t))) << t;

    EXPECT_TRUE(server::isValidEmailText(""));
    EXPECT_TRUE(server::isValidEmailText("Jane.Citizen_01+qn-test@Example.com"));
    for (const char* t : { " ", ",", ";", "é", "<", "\t", "\r", "!" })
        EXPECT_FALSE(server::isValidEmailText(QString::fromUtf8(t))) << t;

    EXPECT_TRUE(server::isValidNameText(""));
    EXPECT_TRUE(server::isValidNameText("Jane Citizen-Smith / Admin.Accounting @ 2 (HQ) Zoë"));
    for (const QChar c : QStringLiteral("<>'\"!#$%^&*\\?"))
        EXPECT_FALSE(server::isValidNameText(QString(c))) << QString(c).toStdString();
}

class KeyFilterTest : public ServerTest {};

// Each entry field refuses (true) or takes (false) a key as the framework
// delivers it: control keys as characters 8, 127 and 28 to 31. Return and
// Enter pass every field: they press Connect, the window's default button.
TEST_F(KeyFilterTest, EachFieldTakesItsOwnKeys)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    const QString backspace(QChar(8)), del(QChar(127)), left(QChar(28)), right(QChar(29)), up(QChar(30)),
        down(QChar(31)), tab(QChar(9)), ret(QChar(13)), enter(QChar(3)), esc(QChar(27));

    for (const QString& k : { QString("7"), QString("."), QString(":"), backspace, del, left, right, ret, enter })
        EXPECT_FALSE(w.IPAddressTextField_KeyDown(k)) << k.toStdString();
    for (const QString& k : { QString("a"), QString(" "), QString("-"), QString("/"), tab, esc, up, down })
        EXPECT_TRUE(w.IPAddressTextField_KeyDown(k)) << int(k[0].unicode());

    for (auto filter :
         { &server::QNServerDialog::UserNameTextField_KeyDown, &server::QNServerDialog::DeptTextField_KeyDown }) {
        for (const QString& k : { QString("J"), QString("é"), QString(" "), QString("/"), QString("-"), QString("."),
                                  QString("@"), QString("("), backspace, left, tab, ret, enter })
            EXPECT_FALSE((w.*filter)(k)) << k.toStdString();
        for (const QChar c : QStringLiteral("<>'\"!#$%^&*\\?"))
            EXPECT_TRUE((w.*filter)(QString(c))) << QString(c).toStdString();
    }

    for (const QString& k : { QString("z"), QString("Q"), QString("5"), QString("@"), QString("."), QString("_"),
                              QString("-"), QString("+"), del, right, ret, enter })
        EXPECT_FALSE(w.EmailAddressTextField_KeyDown(k)) << k.toStdString();
    for (const QString& k : { QString(" "), QString(","), QString(";"), tab, esc, up })
        EXPECT_TRUE(w.EmailAddressTextField_KeyDown(k)) << int(k[0].unicode());
}

// The filters are bound to the fields: typed keys that a filter refuses
// never reach the text, and the limits hold for typing.
TEST_F(KeyFilterTest, TypingGoesThroughTheFiltersAndTheLimits)
{
    server::QNServerDialog& w = server::qnServerDialogInstance();
    auto type = [](QWidget* field, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    };
    w.IPAddressTextField->setText(QString());
    type(w.IPAddressTextField, "10.0a.0 .7-:80");
    EXPECT_EQ(w.IPAddressTextField->text(), "10.0.0.7:80");
    type(w.IPAddressTextField, "1234567890123");
    EXPECT_EQ(w.IPAddressTextField->text().size(), 22);

    type(w.UserNameTextField, "Jane <b>Citizen?");
    EXPECT_EQ(w.UserNameTextField->text(), "Jane bCitizen");
    type(w.EmailAddressTextField, "jane citizen@example.com;");
    EXPECT_EQ(w.EmailAddressTextField->text(), "janecitizen@example.com");
    type(w.DeptTextField, QString(120, u'x'));
    EXPECT_EQ(w.DeptTextField->text().size(), 100);
}

} // namespace
} // namespace servertest
