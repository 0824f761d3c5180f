// What the online-sync window decides without a window: the account
// replies per request, the checks before a request or a sync, the PIN
// pad's keys, Generate PIN, the key filter, the daily-sync times and the
// account printout.
#include <gtest/gtest.h>

#include "framework/time/date.h"
#include "support/fakes_core.h"
#include "sync/online_pin.h"
#include "sync/online_protocol.h"
#include "transfer/online_sync_jobs.h"

namespace {

using onlinesync::accountReplyStatus;

// One row of the table: the first three members go into accountReplyStatus, shown is the line it
// has to give. The texts are plain char pointers, so the rows can be built before main runs and
// become QStrings inside the test.
struct ReplyCase {
    const char* operation;
    int status;
    const char* body;
    const char* shown; // null: the status line stays
};

// GoogleTest finds this through the argument's namespace and names the row with it when a case
// fails; otherwise the struct would be dumped as bytes. The quotes make an empty body or a
// trailing line end visible. operation and body are streamed as C strings and must not be null;
// shown may be null and is left out.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.operation << ' ' << c.status << " '" << c.body << "'";
}

class AccountReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(AccountReply, OnlyTheWholeWordOfTheLatestRequestWritesItsLine)
{
    const ReplyCase& c = GetParam();
    // An optional keeps "leave the status line alone" apart from "write an empty line".
    const std::optional<QString> shown =
        accountReplyStatus(QString::fromUtf8(c.operation), c.status, QString::fromUtf8(c.body));
    // value_or turns a missing line into a readable mismatch instead of reading an empty optional.
    // In the other branch the message is evaluated only when the check fails, and then shown holds
    // a value, so the dereference is valid.
    if (c.shown)
        EXPECT_EQ(shown.value_or(QStringLiteral("(nothing)")), QString::fromUtf8(c.shown));
    else
        EXPECT_FALSE(shown.has_value()) << shown->toStdString();
}

// The same word counts or not by the request it answers: "AccountCreated" gives a line for
// CreateAccount but none for VerifyAccount or for an empty operation. Case is ignored, as
// "accountcreated" shows, yet one extra character such as the line end breaks the match.
INSTANTIATE_TEST_SUITE_P(
    Table, AccountReply,
    ::testing::Values(
        ReplyCase { "CreateAccount", 200, "AccountCreated", "Status: New account created." },
        ReplyCase { "CreateAccount", 200, "accountcreated", "Status: New account created." },
        ReplyCase { "CreateAccount", 200, "UsernamePasswordExists", "Status: Username already exists." },
        ReplyCase { "CreateAccount", 200, "AccountUpdated",
                    "Status: Account Username/Password updated for the existing account." },
        ReplyCase { "VerifyAccount", 200, "UsernamePasswordVerified", "Status: Login successfully verified." },
        ReplyCase { "VerifyAccount", 200, "PasswordFailed", "Status: Username exists, Password failed." },
        ReplyCase { "VerifyAccount", 200, "AccountNotExist", "Status: Username does not exist." },
        ReplyCase { "ClearOnlineFile", 200, "FileClearSuccessful",
                    "Status: Online file successfully cleared. New 'Encryption PIN' will now be used for subsequent "
                    "online synchronizations." },
        ReplyCase { "ClearOnlineFile", 200, "WrongUsernameOrPassword",
                    "Status: Login failure - Username/Password incorrect." },
        // A word of another request, a line end after the word, another
        // status, an empty body: nothing.
        ReplyCase { "VerifyAccount", 200, "WrongUsernameOrPassword", nullptr },
        ReplyCase { "VerifyAccount", 200, "AccountCreated", nullptr },
        ReplyCase { "CreateAccount", 200, "AccountCreated\n", nullptr },
        ReplyCase { "VerifyAccount", 404, "UsernamePasswordVerified", nullptr },
        ReplyCase { "ClearOnlineFile", 200, "", nullptr }, ReplyCase { "", 200, "AccountCreated", nullptr }));

// The second row breaks all three rules at once and must still report the user name, which is what
// fixes the order of the checks.
TEST(SyncChecks, TheUserNameIsCheckedFirstThenThePasswordThenThePin)
{
    struct Case {
        const char* user;
        const char* password;
        const char* pin;
        const char* error; // "" when the sync may start
    };
    const char* userError = "Error: 'Login Username' must be between 6-40 characters in length.";
    const char* passwordError = "Error: 'Login Password' must be between 6-40 characters in length.";
    const char* pinError = "Error: The 'Encryption PIN' must be made up of 8 numbers from 0-65535 separated by commas.";
    // The rows sit on the lower limit: "annsm" and "secre" have 5 characters and fail, "annsmi"
    // and "secret" have 6 and pass. Seven numbers are one too few for a PIN; eight with blanks
    // after the commas are accepted.
    for (const Case& c :
         { Case { "annsm", "secret1", "1,2,3,4,5,6,7,8", userError }, Case { "annsm", "pw", "", userError },
           Case { "annsmi", "secre", "1,2,3,4,5,6,7,8", passwordError },
           Case { "annsmi", "secret", "1,2,3,4,5,6,7", pinError },
           Case { "annsmi", "secret", "1, 2, 3, 4, 5, 6, 7, 8", "" } }) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password + "/" + c.pin);
        const QString user = QString::fromUtf8(c.user);
        const QString password = QString::fromUtf8(c.password);
        const QString pin = QString::fromUtf8(c.pin);
        EXPECT_EQ(onlinesync::syncNowError(user, password, pin), QString::fromUtf8(c.error));
        // The yes/no form has to agree with the message form: set up exactly when there is no
        // error to show.
        EXPECT_EQ(onlinesync::isOnlineSyncSetUp(user, password, pin), QString::fromUtf8(c.error).isEmpty());
        // The account requests need no PIN.
        if (QString::fromUtf8(c.error) == QString::fromUtf8(pinError)) {
            EXPECT_TRUE(onlinesync::loginFieldsError(user, password).isEmpty());
        }
    }
}

// The pad edits the PIN as text, and both functions return the new text rather than changing their
// argument, so the result is fed back in at each step.
TEST(PinPad, KeysAppendAndBackTakesASeparatorAsAWhole)
{
    QString text;
    // The comma key adds a comma and a blank, so four keys give the five characters "12, 3".
    for (QChar key : { u'1', u'2', u',', u'3' })
        text = onlinesync::pinPadAppend(text, key);
    EXPECT_EQ(text, QStringLiteral("12, 3"));
    // From "12, 3" the first Back takes the 3, the second takes the comma with its blank, the next
    // two take one digit each. The last step presses Back on an empty text, which stays empty.
    const QStringList steps { QStringLiteral("12, "), QStringLiteral("12"), QStringLiteral("1"), QString(), QString() };
    for (const QString& expected : steps) {
        text = onlinesync::pinPadBack(text);
        EXPECT_EQ(text, expected);
    }
    // A blank loaded from the settings goes with whatever stands before it;
    // a comma without a blank goes alone.
    EXPECT_EQ(onlinesync::pinPadBack(QStringLiteral("1,2 ")), QStringLiteral("1,"));
    EXPECT_EQ(onlinesync::pinPadBack(QStringLiteral("1,")), QStringLiteral("1"));
    // A lone blank has nothing before it to take along, so the text just becomes empty.
    EXPECT_EQ(onlinesync::pinPadBack(QStringLiteral(" ")), QString());
}

TEST(GeneratePin, EightNumbersFromTheWholeRangeInThePadsForm)
{
    // The queued numbers come out in order, with both ends of the range, 0 and 65535, among them.
    testenv::SequenceRandom random;
    random.pushBelow({ 0, 65535, 1, 4096, 99, 65534, 7, 30000 });
    EXPECT_EQ(onlinesync::generateEncryptionPIN(random), QStringLiteral("0, 65535, 1, 4096, 99, 65534, 7, 30000"));
    // The numbers must be drawn as integers below a limit; a PIN scaled from a random fraction
    // would be counted here.
    EXPECT_EQ(random.fractionCalls(), 0);
    // Nothing more is queued for these rounds. Each PIN must pass the same validity check the sync
    // uses and hold seven separators for eight numbers, with none left at the end. ASSERT stops at
    // the first bad PIN instead of reporting up to 200.
    for (int i = 0; i < 200; ++i) {
        const QString pin = onlinesync::generateEncryptionPIN(random);
        ASSERT_TRUE(transfer::isValidEncryptionPIN(pin)) << pin.toStdString();
        ASSERT_EQ(pin.count(QStringLiteral(", ")), 7);
        ASSERT_FALSE(pin.endsWith(u' '));
    }
}

TEST(KeyFilter, LettersDigitsAndEditingKeysPassEverythingElseStaysOut)
{
    // Codes 0x08 and 0x7f are backspace and delete. The message prints the code, since these
    // characters can't be read in a log.
    for (const char* key : { "a", "Z", "m", "0", "9", "\x08", "\x7f", "\x1c", "\x1d" })
        EXPECT_TRUE(onlinesync::onlineSyncKeyPasses(QString::fromLatin1(key))) << int(key[0]);
    // Tab, Return and 0x03 are refused here too; the window deals with them apart from this
    // filter. The empty and the two-character string show that a key is exactly one character.
    for (const char* key : { " ", "-", "%", ".", "\t", "\r", "\x03", "\x1b", "\x1e", "\x1f", "", "ab" })
        EXPECT_FALSE(onlinesync::onlineSyncKeyPasses(QString::fromLatin1(key))) << int(key[0]);
    // A letter by Unicode, but outside A-Z and a-z, so a general "is letter" test would wrongly
    // let it in.
    EXPECT_FALSE(onlinesync::onlineSyncKeyPasses(QStringLiteral("é")));
}

TEST(SyncTimes, SeventeenHoursFromSevenThenThreeInTheMorning)
{
    const QStringList rows = onlinesync::syncTimeRows();
    // ASSERT, because the lines below index into the list. Rows 0 to 16 are the hours 7 to 23, so
    // a row is its hour minus 7: noon is row 5, 11:00pm row 16. Row 17 is the early-morning extra.
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows.first(), QStringLiteral("7:00am"));
    EXPECT_EQ(rows.at(5), QStringLiteral("12:00pm"));
    EXPECT_EQ(rows.at(6), QStringLiteral("1:00pm"));
    EXPECT_EQ(rows.at(16), QStringLiteral("11:00pm"));
    EXPECT_EQ(rows.last(), QStringLiteral("3:00am"));
}

TEST(Printout, NineLinesWithTheFieldsInTheClear)
{
    // Lines end in a bare carriage return, and blank lines are part of the layout. The
    // three-number PIN is printed as given: the printout doesn't check its fields.
    EXPECT_EQ(onlinesync::onlineSyncPrintout(QStringLiteral("Desktop"), QStringLiteral("9:05am"),
                                             QStringLiteral("12/17/26"), QStringLiteral("annsmith"),
                                             QStringLiteral("se cret"), QStringLiteral("1,2,3")),
              QStringLiteral("Quendrel Online Sync Details (Desktop)\r\r(printed 9:05am 12/17/26)\r\rUsername: "
                             "annsmith\rPassword: se cret\rEncryption PIN: 1,2,3\r\r***** Please file this document "
                             "in a secure place *****"));
    const QString empty =
        onlinesync::onlineSyncPrintout(QString(), QString(), QString(), QString(), QString(), QString());
    // Eight carriage returns make nine pieces, so an empty field keeps its label and its line.
    EXPECT_EQ(empty.split(u'\r').size(), 9);
    EXPECT_TRUE(empty.contains(QStringLiteral("\rUsername: \rPassword: \rEncryption PIN: \r")));
}

TEST(Printout, TheTimeIsTheShortTimeLowerCasedWithoutBlanks)
{
    const fw::Date moment(2026, 12, 17, 21, 5, 0);
    const QString time = onlinesync::printoutTime(moment);
    EXPECT_FALSE(time.contains(u' '));
    EXPECT_EQ(time, time.toLower());
    // The short time follows the system's locale, so 21:05 may read "9:05pm" or "21:05"; both are
    // accepted.
    EXPECT_TRUE(time.contains(QStringLiteral("9:05")) || time.contains(QStringLiteral("21:05"))) << time.toStdString();
    EXPECT_FALSE(onlinesync::printoutDate(moment).isEmpty());
}

} // namespace
