// Opening the core block: the record rules, a wrong key, progress, and the
// round trip of a table through save, read, load and unlock.
#include "store_test.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "crypto/core_block.h"
#include "framework/platform.h"
#include "framework/text/encoding.h"
#include "framework/time/clock.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/save_before_leaving.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "support/fake_time.h"
#include "support/fakes_core.h"

using namespace store;
using namespace storetest;

namespace {

const QString CR = QString(QChar(13));

class Unlock : public StoreTest {
protected:
    static QString lines(std::initializer_list<const char*> pairs)
    {
        QString out;
        for (const char* p : pairs)
            out += QString::fromUtf8(p) + CR;
        return out;
    }
    static QString block(const QString& plain, const QString& password = "pw")
    {
        return crypto::encryptCoreBlock(plain.toUtf8(), password);
    }
    static QString nowStamp() { return QString::number(qint64(fw::now().totalSeconds())); }
};

QStringList categories()
{
    QStringList out;
    for (const QString& c : state().CategoryNameArray)
        out.append(c);
    return out;
}

} // namespace

TEST_F(Unlock, RecordRules)
{
    installRecordingWindows();
    state().MasterQuestionArray = TextArray { "q1", "q2", "q3" };
    // clang-format off
    const QString plain = lines({
        "xMasterPasswordx pw",
        "xMasterPasswordLastx old",
        "xMasterAnswer1x a1",
        "xMasterAnswer3x a3",
        "xMasterQuestionCountx 1",
        "xOnlineSyncUsernamex su",
        "xOnlineSyncPasswordx sp",
        "xOnlineEncryptSyncPasswordx pin",
        "xServiceCountx 8",
        // 1: complete
        "xServiceName1x Mail", "xServiceTypeArray1x Name/PIN", "xServiceUsername1x me",
        "xServicePassword1x p1", "xServiceNotes1x a\tb", "xServiceCategoryArray1x Work",
        "xServiceSubCategory1x Top/Low", "xServiceWebAddressArray1x http://m",
        "xServiceUpdateTimeArray1x 3800000001", "xServiceUseCount1x 4", "xServiceLastUseTime1x 3800000002",
        // 2: missing altogether
        // 3: empty password, its category still counts
        "xServiceName3x NoPass", "xServiceUsername3x u", "xServicePassword3x ",
        "xServiceCategoryArray3x Travel",
        // 4: same name as 1 but for case
        "xServiceName4x MAIL", "xServiceUsername4x u", "xServicePassword4x p",
        // 5: optional keys missing, empty category, update time "abc"
        "xServiceName5x Bare", "xServiceUsername5x u", "xServicePassword5x p",
        "xServiceUpdateTimeArray5x abc",
        // 6: empty last-use value stays empty, update time "0"
        "xServiceName6x Zero", "xServiceUsername6x u", "xServicePassword6x p",
        "xServiceUpdateTimeArray6x 0", "xServiceLastUseTime6x ", "xServiceUseCount6x 2.9",
        // 7: a deletion mark
        "xServiceName7x Gone", "xServiceUsername7x O", "xServicePassword7x O",
        "xServiceCategoryArray7x Deleted", "xServiceUpdateTimeArray7x -3800000000",
        // 8: empty name
        "xServiceName8x ", "xServiceUsername8x u", "xServicePassword8x p",
    });
    // clang-format on
    ASSERT_TRUE(unlockCoreBlock(block(plain), crypto::hashMasterPassword("pw")));

    const StoreState& s = state();
    EXPECT_TRUE(s.ServiceDataChanged);
    EXPECT_EQ(s.MasterPassword, "pw");
    EXPECT_EQ(s.MasterPasswordLast, "old");
    EXPECT_EQ(s.MasterAnswerArray, (TextArray { "a1", "", "a3" }));
    EXPECT_EQ(s.OnlineEncryptSyncPassword, "pin");
    const QString now = nowStamp();
    ASSERT_EQ(serviceCount(), 4);
    EXPECT_EQ(serviceAt(0), serviceRecord("Mail", "Name/PIN", "me", "p1", "a\tb", "Work", "Top/Low", "http://m",
                                          "3800000001", 4, "3800000002"));
    EXPECT_EQ(serviceAt(1), serviceRecord("Bare", "", "u", "p", "", "Unsorted", "", "", now, 0, "0"));
    EXPECT_EQ(serviceAt(2), serviceRecord("Zero", "", "u", "p", "", "Unsorted", "", "", now, 2, ""));
    EXPECT_EQ(serviceAt(3), serviceRecord("Gone", "", "O", "O", "", "Deleted", "", "", "-3800000000", 0, "0"));
    EXPECT_EQ(categories(),
              (QStringList { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Travel", "Work" }));

    EXPECT_EQ(logLines("sync."), (QStringList { "sync.username su", "sync.password sp", "sync.pin pin" }));
    EXPECT_EQ(logLines("editor."), QStringList { "editor.list q1=a1;q2=;q3=a3" });
    EXPECT_TRUE(controlLog().contains("unlock.progressVisible on"));
}

// The core block's count is the one a forged file would raise: a count far
// beyond the block's pairs neither loops that often nor makes room for as
// many records.
TEST_F(Unlock, ACountFarBeyondTheBlockCostsNoMoreThanTheBlock)
{
    installRecordingWindows();
    const QString plain = lines({ "xMasterPasswordx pw", "xServiceCountx 38000000004", "xServiceName1x Only",
                                  "xServiceUsername1x u", "xServicePassword1x p" });
    ASSERT_TRUE(unlockCoreBlock(block(plain), crypto::hashMasterPassword("pw")));
    ASSERT_EQ(serviceCount(), 1);
    EXPECT_EQ(serviceAt(0).ServiceName, "Only");
}

TEST_F(Unlock, WrongKeyChangesOnlyTheCategoryListAndTheFlag)
{
    addService({ .ServiceName = "Kept" });
    state().MasterPassword = "pw";
    state().ServiceDataChanged = true;
    state().CategoryNameArray = TextArray { "All", "Work" };
    loadMasterNameValuePairs("xSkinNamex Blue" + CR);
    const QString stored = block(lines({ "xMasterPasswordx pw", "xServiceCountx 0" }));

    for (const QByteArray& key : { crypto::hashMasterPassword("PW"), QByteArray(), QByteArray(31, 'k') }) {
        EXPECT_FALSE(unlockCoreBlock(stored, key));
        EXPECT_FALSE(state().ServiceDataChanged);
        EXPECT_EQ(categories(), (QStringList { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive" }));
        EXPECT_EQ(serviceCount(), 1);
        EXPECT_EQ(state().MasterPassword, "pw");
        EXPECT_EQ(getPrefValue("xSkinNamex"), "Blue");
        EXPECT_FALSE(hasPrefValue("xServiceCountx"));
    }
}

TEST_F(Unlock, EmptyBlockShowsFullProgressInBothWindows)
{
    RecordingWindows w = installRecordingWindows();
    w.setUnlockVisible(true);
    w.setRecoveryVisible(true);
    addService({ .ServiceName = "Old" });
    ASSERT_TRUE(unlockCoreBlock(block(lines({ "xMasterPasswordx pw" })), crypto::hashMasterPassword("pw")));
    EXPECT_EQ(serviceCount(), 0);
    EXPECT_EQ(logLines("unlock.progress ").last(), "unlock.progress 100");
    EXPECT_EQ(logLines("recovery."), QStringList { "recovery.status Loading services ( 100% )" });
}

TEST_F(Unlock, ProgressIsDrawnAtMostEverySixTicks)
{
    // A clock whose ticks move on with every reading.
    struct RunningClock : fw::Clock {
        int32_t ticks() const override { return ++t; }
        int64_t microseconds() const override { return t * 16667; }
        fw::Date localNow() const override { return fw::Date(2024, 3, 15, 9, 30, 0); }
        mutable int32_t t = 0;
    };
    RecordingWindows w = installRecordingWindows();
    w.setUnlockVisible(true);
    w.setRecoveryVisible(true);
    QString plain = "xMasterPasswordx pw" + CR + "xServiceCountx 1000" + CR;
    for (int i = 1; i <= 1000; ++i)
        plain += QStringLiteral("xServiceName%1x s%1\rxServiceUsername%1x u\rxServicePassword%1x p\r").arg(i);
    const QString stored = block(plain);

    auto saved = fw::platform().clock;
    fw::platform().clock = std::make_shared<RunningClock>();
    const bool opened = unlockCoreBlock(stored, crypto::hashMasterPassword("pw"));
    fw::platform().clock = saved;
    ASSERT_TRUE(opened);
    EXPECT_EQ(serviceCount(), 1000);

    // What the record loop drew: everything after the bar was reset and shown.
    const QStringList& log = controlLog();
    const qsizetype shown = log.indexOf("unlock.progressVisible on");
    ASSERT_GT(shown, 0);
    EXPECT_EQ(log[shown - 1], "unlock.progress 0");
    QStringList bar;
    for (qsizetype i = shown + 1; i < log.size(); ++i)
        if (log[i].startsWith("unlock.progress "))
            bar.append(log[i]);
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar.takeFirst(), "unlock.progress 0"); // record 1 always draws
    EXPECT_EQ(bar.takeLast(), "unlock.progress 100");
    // Each loop reading moves the clock one tick, a draw reads it twice: a
    // draw at most every 6 ticks is at most one per 4 records.
    EXPECT_LE(bar.size(), 1000 / 4);
    EXPECT_GE(bar.size(), 10);
    for (const QString& line : bar)
        EXPECT_LT(line.mid(16).toInt(), 100) << line.toStdString();
    EXPECT_EQ(logLines("recovery.").last(), "recovery.status Loading services ( 100% )");
    EXPECT_EQ(logLines("recovery.").size(), bar.size() + 2);
}

// What the program saves it loads again: save, read the file back, load it
// and unlock it, over a table with the awkward cases.
TEST_F(Unlock, SaveLoadUnlockRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem file(dir.filePath("Prefs.txt"));
    const QString fortyChars = "Category with a long name over thirty chars";
    const std::vector<ServiceRecordClass> table {
        serviceRecord("Café ☕ 日本語", "Username/Password", "üser", "pässwörd 🔑", "first\tsecond\t\tfourth", "Work",
                      "Top/Low", "https://ü.example/?a=1&b=2", "3800000001", 7, "3800000002"),
        serviceRecord("Empty fields", "Username/Password", "NoUsername", "NoPassword", "", "Textclip", "", "",
                      "3800000003", 0, "0"),
        serviceRecord("Gone", "Username/Password", "O", "O", "", "Deleted", "", "", "-3800000004", 0, "0"),
        serviceRecord("Long category", "Name/PIN", "u", "p", "  leading and trailing  ", fortyChars, "", "",
                      "3800000005", 2147483647, ""),
        serviceRecord("Tom && Jerry", "Username/Password", "x y", "p w", "", "Unsorted", "Sub", "", "3800000006", 1,
                      "3800000006"),
    };
    for (const ServiceRecordClass& sv : table)
        addService(sv);
    StoreState& s = state();
    s.MasterPassword = "Pässwort";
    s.MasterPasswordLast = "before";
    s.MasterQuestionArray = TextArray { "Wer?", "Wo?" };
    s.MasterAnswerArray = TextArray { "Ich", "" };
    s.OnlineSyncUsername = "online";
    s.UserNameAccount = "Default";
    s.ServiceDataChanged = true;
    const QString text = buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    ASSERT_FALSE(store::saveEncryptedDataFile(file, text.toUtf8(), false, store::SaveGuard::DataFile).isEmpty());

    resetState();
    const QString read = fw::markUtf8(store::readDataFile(file));
    ASSERT_EQ(read, text);
    loadMasterNameValuePairs(read);
    loadServiceData(QString());
    EXPECT_EQ(state().DataFormatVersion, "2.0");
    EXPECT_EQ(serviceCount(), 0);
    EXPECT_EQ(state().MasterQuestionArray, (TextArray { "Wer?", "Wo?" }));
    ASSERT_TRUE(unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword("Pässwort")));

    ASSERT_EQ(serviceCount(), long(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        ServiceRecordClass expected = table[i];
        if (i == 3)
            expected.ServiceCategory = fortyChars.left(30);
        EXPECT_EQ(serviceAt(long(i)), expected) << i;
    }
    EXPECT_TRUE(state().CategoryNameArray.std().end()
                != std::find(state().CategoryNameArray.begin(), state().CategoryNameArray.end(), fortyChars.left(30)));
    EXPECT_EQ(state().MasterPassword, "Pässwort");
    EXPECT_EQ(state().MasterPasswordLast, "before");
    EXPECT_EQ(state().MasterAnswerArray, (TextArray { "Ich", "" }));
    EXPECT_EQ(state().OnlineSyncUsername, "online");
}

// The load lets timers, sockets and posted calls run now and then (a signal
// read from its socket, the session manager's question, a job): a quit's
// save that runs there, before the table is whole, leaves the file as it was
// rather than writing the table as it stands (empty at the first unlock,
// under no password yet).
TEST_F(Unlock, AQuitsSaveInTheMiddleOfTheLoadKeepsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem file(dir.filePath("Prefs.txt"));
    StoreState& s = state();
    for (int i = 1; i <= 200; ++i)
        addService({ .ServiceName = QStringLiteral("Service %1").arg(i) });
    s.MasterPassword = "pw";
    s.UserNameAccount = "Default";
    s.ServiceDataChanged = true;
    ASSERT_FALSE(saveEncryptedDataFile(file, buildServiceDataText({}, "pw").toUtf8(), false, SaveGuard::DataFile)
                     .isEmpty());
    const QByteArray written = readDataFile(file);

    // As start-up leaves it: the file read, nothing unlocked.
    resetState();
    loadMasterNameValuePairs(fw::markUtf8(readDataFile(file)));
    loadServiceData(QString());
    ASSERT_EQ(serviceCount(), 0);
    state().PrefsFile = file;
    // Due at the load's first yield, as a quit whose signal came while the
    // password was checked.
    int savesRun = 0;
    long servicesAtTheSave = -1;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ++savesRun;
            servicesAtTheSave = serviceCount();
            EXPECT_TRUE(saveBeforeLeaving(Leaving::Quit, false));
        },
        Qt::QueuedConnection);
    testenv::fakeTime().advance(25);
    ASSERT_TRUE(unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword("pw")));
    QCoreApplication::processEvents();
    ASSERT_EQ(savesRun, 1);
    ASSERT_EQ(servicesAtTheSave, 0) << "the posted call ran after the load";
    EXPECT_EQ(serviceCount(), 200);
    // The whole table, once loaded, is saved as before.
    EXPECT_TRUE(state().ServiceDataChanged);

    // The file is the one written before, which opens with its password to
    // the whole table.
    EXPECT_TRUE(readDataFile(file) == written);
    resetState();
    loadMasterNameValuePairs(fw::markUtf8(readDataFile(file)));
    loadServiceData(QString());
    EXPECT_TRUE(unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword("pw")))
        << "the file does not open with its password";
    EXPECT_EQ(serviceCount(), 200);
}
