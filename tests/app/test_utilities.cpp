// The shared small routines: text tests, date texts, the idle-lock
// countdown, the splash wait, pop-up selection, backups and their clean-up.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/ui/app_state.h"
#include "app/ui/utilities.h"
#include "app_fixture.h"
#include "framework/time/clock.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/window.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"

namespace apptest {
namespace {

// Kept as two one-character strings so that a test can put together either line ending, or a mix
// of both, in the order it needs.
const QString CR(QChar(13));
const QString LF(QChar(10));

// Each loop streams its own input into the failure message, so a failing row can be told from the
// others.
TEST(UtilitiesTest, TextTests)
{
    // This is a test for digits only, not for text that converts to a number: leading zeros and
    // ten digits pass, while a sign, a decimal point, a space at either end and the empty text all
    // fail.
    for (const char* yes : { "007", "0", "1234567890" })
        EXPECT_TRUE(app::isNumeric(QString::fromLatin1(yes))) << yes;
    for (const char* no : { "", " 12", "12 ", "-1", "1.5", "1a" })
        EXPECT_FALSE(app::isNumeric(QString::fromLatin1(no))) << no;

    // The result is the run of digits at the very start. "7-1" stops at the dash and gives "7";
    // "abc42" gives nothing, because digits further on are not searched for.
    const struct {
        const char* in;
        const char* out;
    } strip[] = { { "42abc", "42" }, { "2024", "2024" }, { "abc42", "" }, { "", "" }, { "7-1", "7" } };
    for (const auto& r : strip)
        EXPECT_EQ(app::stripNumber(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;

    // Any mix of CR and LF is eaten up to the first other character. The CR after the "a" stays,
    // and a text made only of line ends becomes empty.
    EXPECT_EQ(app::removeLeadingCRLF(CR + LF + CR + QStringLiteral("a") + CR), QStringLiteral("a") + CR);
    EXPECT_EQ(app::removeLeadingCRLF(CR + LF), QString());
    EXPECT_EQ(app::removeLeadingCRLF(QStringLiteral("a") + LF + QStringLiteral("b")), QStringLiteral("a") + LF + "b");

    for (int c : { 8, 127, 28, 29 })
        EXPECT_TRUE(app::itsAControlKey(QString(QChar(c)))) << c;
    // Tab (9), CR (13) and 30 lie below the space character too, yet do not count, so a plain
    // "less than 32" comparison would break this.
    for (int c : { int('a'), 9, 13, 30 })
        EXPECT_FALSE(app::itsAControlKey(QString(QChar(c)))) << c;
    // Empty text has no first character to look at and has to give false.
    EXPECT_FALSE(app::itsAControlKey(QString()));

    // The bytes are taken as UTF-8, not converted from another encoding.
    EXPECT_EQ(app::setToUTF8(QByteArray("caf\xc3\xa9")), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(UtilitiesTest, DateTexts)
{
    // The day has no leading zero, the month is its English three-letter form and the year has
    // four digits, so year 999 becomes "0999". A time of day in the date, as in the next row,
    // leaves the text unchanged.
    EXPECT_EQ(app::formatCompactDate(fw::Date(2025, 12, 31)), QStringLiteral("31Dec2025"));
    EXPECT_EQ(app::formatCompactDate(fw::Date(2024, 3, 5, 9, 5)), QStringLiteral("5Mar2024"));
    EXPECT_EQ(app::formatCompactDate(fw::Date(999, 1, 2)), QStringLiteral("2Jan0999"));
    EXPECT_EQ(app::formatLongDate(fw::Date(2026, 1, 1)), QStringLiteral("1 January 2026"));
    // A date that is not there gives empty text, not a placeholder or a default date.
    EXPECT_EQ(app::formatCompactDate(std::nullopt), QString());
    EXPECT_EQ(app::formatLongDate(std::nullopt), QString());
    EXPECT_EQ(app::formatShortTime(std::nullopt), QString());
    // en_US, fixed by the test main: "12:30 PM" and "9:05:17 AM".
    EXPECT_EQ(app::formatShortTime(fw::Date(2024, 1, 1, 12, 30)), QStringLiteral("12:30pm"));
    // Both time routines drop the space and lower the AM/PM mark; this one also keeps the seconds,
    // which formatShortTime leaves out.
    EXPECT_EQ(app::formatTimeLower(fw::Date(2024, 1, 1, 9, 5, 17)), QStringLiteral("9:05:17am"));
}

TEST(UtilitiesTest, IdleLockCountdownStartsFromNow)
{
    // This is a plain TEST without a fixture, so it resets the shared state itself, before and
    // after, to keep its settings out of other tests.
    app::resetState();
    store::resetState();
    // The setting is in milliseconds and the deadline in seconds: 20000 becomes now + 20.
    store::state().AutoLockTime = 20000;
    // Set to true first, so that the false below can only come from the timer reset.
    app::state().AutoLockSuspended = true;
    app::resetAutoLockTimer();
    EXPECT_DOUBLE_EQ(app::state().AutoLockDeadline, fw::now().totalSeconds() + 20);
    EXPECT_FALSE(app::state().AutoLockSuspended);
    app::resetState();
    store::resetState();
}

TEST(UtilitiesTest, SplashWaitEndsThreeSecondsAfterTheSplashAppeared)
{
    app::resetState();
    // Ticks run at 60 a second, so the three seconds are 180 ticks. With 60 of them already gone,
    // 120 are left to wait; the upper bound of 125 allows a few ticks of overshoot.
    app::state().SplashShownTicks = fw::ticks() - 60;
    const int32_t start = fw::ticks();
    app::waitForSplashTime();
    EXPECT_GE(fw::ticks() - start, 120);
    EXPECT_LE(fw::ticks() - start, 125);

    // Long past: returns at once.
    app::state().SplashShownTicks = fw::ticks() - 300;
    const int32_t later = fw::ticks();
    app::waitForSplashTime();
    // Equality, not a range: once 180 ticks have passed, not even one tick may be spent waiting.
    EXPECT_EQ(fw::ticks(), later);
    app::resetState();
}

TEST(UtilitiesTest, InstallationIDIsSecondsDashRandom)
{
    // Each ID takes one fraction, in this order, times a million and rounded: 0.9999996 gives
    // 999999.6 and so 1000000. Cutting off the decimals would give 999999, so the random part can
    // have seven digits.
    testenv::fakeRandom()->pushFractions({ 0.5, 0.9999996 });
    const QString seconds = QString::number(qint64(fw::now().totalSeconds()));
    EXPECT_EQ(app::getInstallationID(), seconds + QStringLiteral("-500000"));
    EXPECT_EQ(app::getInstallationID(), seconds + QStringLiteral("-1000000"));
}

TEST(UtilitiesTest, PopupSelectionByTextTakesTheFirstMatchIgnoringCase)
{
    fw::Window* w = fw::create<fw::Window>();
    auto* popup = new fw::PopupMenu(w);
    // The first two rows differ only in case, so "WORK" fits both and the lower index has to win.
    popup->addRows({ QStringLiteral("Work"), QStringLiteral("work"), QStringLiteral("Home") });
    int changes = 0;
    fw::connectHandler(QStringLiteral("Popup_Change"), popup->change, [&] { ++changes; });

    app::selectPopupItemByText(popup, QStringLiteral("WORK"));
    EXPECT_EQ(popup->listIndex(), 0);
    EXPECT_EQ(changes, 1);
    // Text that is in no row leaves the selection as it was instead of clearing it.
    app::selectPopupItemByText(popup, QStringLiteral("Away"));
    EXPECT_EQ(popup->listIndex(), 0);
    // A control of another kind is left alone.
    app::selectPopupItemByText(w, QStringLiteral("Home"));
    EXPECT_EQ(popup->listIndex(), 0);
    w->close();

    // The same routine also works on a plain in-memory list of rows, without a window or control.
    testenv::MemoryPopupRows rows;
    for (const char* r : { "Aqua", "Sketch", "WinXP" })
        rows.addRow(QString::fromLatin1(r));
    app::selectPopupItemByText(rows, QStringLiteral("winxp"));
    EXPECT_EQ(rows.listIndex(), 2);
}

// Gives each test a temporary folder and points the backup folder at a "Backups" child that is not
// created yet. Tests create it themselves, because one of them needs it to be missing.
class BackupFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        app::resetState();
        store::resetState();
        backups_ = fw::FolderItem(dir_.path()).child(QStringLiteral("Backups"));
        app::state().BackupFolder = backups_;
        store::state().UserNameAccount = QStringLiteral("Default");
    }
    void TearDown() override
    {
        // Runs before dir_ is destroyed, so the shared state no longer names the folder when it is
        // removed.
        app::resetState();
        store::resetState();
    }
    // A failed ASSERT leaves only this helper, not the calling test. The file is closed when f
    // goes out of scope.
    void touch(const QString& name)
    {
        QFile f(backups_.child(name).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Keeps the order in which trueItems() lists the folder; callers compare whole lists and so
    // depend on it.
    QStringList names() const
    {
        QStringList n;
        for (const auto& item : backups_.trueItems())
            n << item.name();
        return n;
    }

    QTemporaryDir dir_;
    fw::FolderItem backups_;
};

TEST_F(BackupFolderTest, OldFormatCopyIsNamedByTimeAndCompactDate)
{
    // The inner block closes the file, so its content is on disk before the backup reads it.
    const fw::FolderItem data = fw::FolderItem(dir_.path()).child(QStringLiteral("Prefs.txt"));
    {
        QFile f(data.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old data");
    }
    // Without the folder nothing happens and nothing is said.
    app::backupDataFile(data, QStringLiteral("Prefs-v1.0 Backup"));
    EXPECT_FALSE(backups_.exists());
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());

    ASSERT_TRUE(backups_.createAsFolder());
    testenv::fakeTime().setLocalDate(fw::Date(2024, 3, 5, 9, 5, 0));
    app::backupDataFile(data, QStringLiteral("Prefs-v1.0 Backup"));
    // The name is the given text, hour and minute as four digits, then the compact date: 9:05 on 5
    // March gives "0905 5Mar2024".
    EXPECT_EQ(names(), QStringList { QStringLiteral("Prefs-v1.0 Backup 0905 5Mar2024.txt") });
    EXPECT_EQ(backups_.child(names().value(0)).readAll(), QByteArray("old data"));
}

TEST_F(BackupFolderTest, ClearingTakesTheAccountsBackupsOnly)
{
    ASSERT_TRUE(backups_.createAsFolder());
    for (const char* n :
         { "PrefsDOW-Default-3700000000.txt", "PrefsDOW-Default-3700007200.txt",
           "Prefs-Default-Backup 0905 5Mar2024.txt", "PrefsDOW-Work-3700000000.txt",
           "Prefs-v1.0 Backup 0905 5Mar2024.txt", "ImportExportPrefs-v1.0 Backup 1010 1Jan2024.txt", "notes" })
        touch(QString::fromLatin1(n));
    // No file carries the name "CurrentUser"; it stands for the account set in SetUp, "Default".
    // Three of the seven files go, in both naming forms, while another account's file and those
    // naming no account stay.
    app::clearAutoBackupFiles(QStringLiteral("CurrentUser"));
    EXPECT_EQ(names(), (QStringList { QStringLiteral("ImportExportPrefs-v1.0 Backup 1010 1Jan2024.txt"),
                                      QStringLiteral("notes"), QStringLiteral("Prefs-v1.0 Backup 0905 5Mar2024.txt"),
                                      QStringLiteral("PrefsDOW-Work-3700000000.txt") }));
}

TEST_F(BackupFolderTest, DeletingAFolderTreeTakesEverythingInIt)
{
    ASSERT_TRUE(backups_.createAsFolder());
    ASSERT_TRUE(backups_.child(QStringLiteral("inner")).createAsFolder());
    touch(QStringLiteral("a.txt"));
    QFile f(backups_.child(QStringLiteral("inner")).child(QStringLiteral("b.txt")).path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A read-only file inside a subfolder must not stop the deletion; on Windows that attribute
    // can block removal until it is cleared.
    QFile::setPermissions(f.fileName(), QFile::ReadOwner);
    EXPECT_TRUE(app::deleteFolderTree(backups_));
    EXPECT_FALSE(backups_.exists());
}

} // namespace
} // namespace apptest
