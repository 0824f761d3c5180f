// The service pairs of an opened core block, held by record number instead
// of in the settings dictionary: the keys they take, and that an unlock
// gives the same table and the same dictionary answers as loading every
// pair into the dictionary and reading the records back by key.
#include "store_test.h"

#include <iterator>
#include <random>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "store/core_unlock.h"
#include "store/service_pairs.h"
#include "store/service_records.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "support/fakes_core.h"

using namespace store;
using namespace storetest;

namespace {

const QString CR = QString(QChar(13));

QString lines(const QStringList& pairs)
{
    QString out;
    for (const QString& p : pairs)
        out += p + CR;
    return out;
}

// What an unlock leaves: the table, every field, and the flag.
struct Outcome {
    QStringList rows;
    bool keyMissing = false;
    long keyCount = 0;
};

Outcome outcome()
{
    Outcome o;
    for (const ServiceRecordClass& r : state().Services)
        o.rows << QStringList { r.ServiceName,        r.ServiceType,
                                r.ServiceUsername,    r.ServicePassword,
                                r.ServiceNotes,       r.ServiceCategory,
                                r.ServiceSubCategory, r.ServiceWebAddress,
                                r.ServiceUpdateTime,  QString::number(r.ServiceUseCount),
                                r.ServiceLastUseTime }
                      .join(u'|');
    o.keyMissing = state().PrefKeyMissing;
    o.keyCount = settingsKeyCount();
    return o;
}

class ServicePairsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        installRecordingWindows();
    }
};

// A block read as the settings dictionary reads it, the whole block made
// text first: its outcome, and the pairs it leaves in `pairs`.
Outcome readThroughTheDictionary(const QByteArray& core, SettingsDictionary<QString>& pairs)
{
    resetState();
    installRecordingWindows();
    loadMasterNameValuePairs(fw::markUtf8(core), PairsLoad::AddCoreBlock);
    state().PrefKeyMissing = false;
    loadServicesFromPairs();
    pairs = settingsPairs();
    return outcome();
}

} // namespace

TEST(ServiceKeys, FieldAndNumber)
{
    struct Row {
        QString key;
        int field;
        long number;
    };
    const Row rows[] = {
        { "xServiceName1x", ServiceNameField, 1 },
        { "XSERVICENAME12X", ServiceNameField, 12 },
        { "xservicenotes7x", ServiceNotesField, 7 },
        { "xServiceUsername3x", ServiceUsernameField, 3 },
        { "xServiceUseCount3x", ServiceUseCountField, 3 },
        { "xServiceUpdateTimeArray3x", ServiceUpdateTimeField, 3 },
        { "xServiceTypeArray9x", ServiceTypeField, 9 },
        { "xServiceCategoryArray2x", ServiceCategoryField, 2 },
        { "xServiceSubCategory2x", ServiceSubCategoryField, 2 },
        { "xServiceWebAddressArray2x", ServiceWebAddressField, 2 },
        { "xServicePassword2x", ServicePasswordField, 2 },
        { "xServiceLastUseTime100000x", ServiceLastUseTimeField, 100000 },
        // A long s and a Kelvin sign fold to "s" and "k": the dictionary
        // takes them for the same key.
        { QString::fromUtf8("x\u017FerviceName4x"), ServiceNameField, 4 },
        // Keys no reader asks for.
        { "xServiceCountx", -1, 0 },
        { "xServiceName0x", -1, 0 },
        { "xServiceName01x", -1, 0 },
        { "xServiceNamex", -1, 0 },
        { "xServiceName1", -1, 0 },
        { "xServiceName1y", -1, 0 },
        { "xServiceName1 x", -1, 0 },
        { "xServiceNam1x", -1, 0 },
        { "xServiceName-1x", -1, 0 },
        { "xServiceName1234567890123x", -1, 0 },
        { QString::fromUtf8("xServiceNam\u00e91x"), -1, 0 },
        { "xMasterAnswer1x", -1, 0 },
        { "", -1, 0 },
    };
    for (const Row& r : rows) {
        long number = 0;
        EXPECT_EQ(serviceFieldOfKey(r.key, number), r.field) << qPrintable(r.key);
        if (r.field >= 0) {
            EXPECT_EQ(number, r.number) << qPrintable(r.key);
        }
    }
}

// Each case is loaded twice: through the unlock, and with every pair in the
// dictionary and the records read back by key. Table, flag, key count and
// the answer for each key must agree.
TEST_F(ServicePairsTest, UnlockAnswersAsTheDictionaryWould)
{
    struct Case {
        const char* what;
        QStringList outer;
        QStringList core;
        QStringList asked;
    };
    const QStringList one = { "xServiceName1x Mail",
                              "xServiceTypeArray1x Name/PIN",
                              "xServiceUsername1x me",
                              "xServicePassword1x p1",
                              "xServiceNotes1x a\tb",
                              "xServiceCategoryArray1x Work",
                              "xServiceSubCategory1x Top/Low",
                              "xServiceWebAddressArray1x http://m",
                              "xServiceUpdateTimeArray1x 3800000001",
                              "xServiceUseCount1x 4",
                              "xServiceLastUseTime1x 3800000002" };
    const Case cases[] = {
        { "a record and the other keys",
          {},
          QStringList { "xMasterPasswordx pw", "xServiceCountx 1" } + one,
          { "xServiceName1x", "xservicename1x", "xServiceCountx", "xMasterPasswordx", "xServiceName2x" } },
        { "a key set twice: the last wins",
          {},
          QStringList { "xServiceCountx 1" } + one + QStringList { "xServiceName1x Second", "XSERVICEPASSWORD1X p2" },
          { "xServiceName1x", "xServicePassword1x" } },
        { "keys spelled with letters that fold to ASCII",
          {},
          QStringList { "xServiceCountx 1" } + one + QStringList { QString::fromUtf8("x\u017FerviceName1x Folded") },
          { "xServiceName1x", QString::fromUtf8("x\u017FerviceName1x") } },
        { "service keys in the data file: the block's win, the others are read",
          { "xVersionx 2.0", "xServiceName1x Outer", "xServiceSubCategory1x Out/Side", "xServiceName2x Two",
            "xServiceUsername2x u2", "xServicePassword2x p2" },
          QStringList { "xServiceCountx 2" } + one.mid(0, 6),
          { "xServiceName1x", "xServiceSubCategory1x", "xServiceName2x", "xVersionx" } },
        { "a count beyond the keys, records missing, numbers far beyond",
          {},
          QStringList { "xServiceCountx 2000000000", "xServiceName3x Three", "xServiceUsername3x u",
                        "xServicePassword3x p", "xServiceName999999999x Far" }
              + one,
          { "xServiceName999999999x", "xServiceName3x", "xServiceNotes3x" } },
        { "keys that only look like service keys stay in the dictionary",
          {},
          QStringList { "xServiceCountx 1", "xServiceName01x Zero", "xServiceName0x Nought" } + one,
          { "xServiceName01x", "xServiceName0x", "xServiceName1x" } },
        { "keys that differ from the one expected next only inside its long prefix stay in the dictionary",
          {},
          { "xServiceCountx 1", "xServiceName1x Mail", "xServiceXypeArray1x Forged/Type", "xServiceUsername1x me",
            "xServicePassword1x p1", "xServiceNotes1x n", "xServiceQQQQQoryArray1x Forged",
            "xServiceZZZCategory1x Forged/Sub", "xServiceQQQQQQQessArray1x http://forged",
            "xServiceQQQQQQQimeArray1x 3800000009", "xServiceUseCount1x 4", "xServiceQQQUseTime1x 3800000008" },
          { "xServiceXypeArray1x", "xServiceQQQQQoryArray1x", "xServiceZZZCategory1x", "xServiceQQQQQQQessArray1x",
            "xServiceQQQQQQQimeArray1x", "xServiceQQQUseTime1x", "xServiceCategoryArray1x" } },
        { "no services", {}, { "xMasterPasswordx pw", "xServiceCountx 0" }, { "xServiceName1x" } },
        { "values of every kind: beyond ASCII, long, empty, missing, counts in every form",
          {},
          { "xServiceCountx 6",
            QString::fromUtf8("xServiceName1x Zo\u00eb \u20ac \U0001F511 and a name longer than sixteen bytes"),
            "xServiceUsername1x u", "xServicePassword1x p",
            QString::fromUtf8("xServiceTypeArray1x A type beyond the thirty-two bytes of a shared one"),
            QString::fromUtf8("xServiceNotes1x caf\u00e9\tline two"), "xServiceSubCategory1x ",
            "xServiceUseCount1x 007", "xServiceLastUseTime1x ", "xServiceName2x Two", "xServiceUsername2x u",
            "xServicePassword2x p", "xServiceTypeArray2x ", "xServiceUseCount2x 12abc",
            "xServiceUpdateTimeArray2x 0", "xServiceName3x Three", "xServiceUsername3x u", "xServicePassword3x p",
            "xServiceUseCount3x -3", "xServiceUpdateTimeArray3x -3800000000", "xServiceName4x Four",
            "xServiceUsername4x u", "xServicePassword4x p", "xServiceUseCount4x 99999999999",
            "xServiceUpdateTimeArray4x abc", "xServiceName5x Five", "xServiceUsername5x u", "xServicePassword5x p",
            "xServiceUseCount5x ", "xServiceCategoryArray5x A category name longer than thirty characters",
            "xServiceName6x Six", "xServiceUsername6x u", "xServicePassword6x p", "xServiceUseCount6x 123456789",
            QString::fromUtf8("xServiceCategoryArray6x W\u00f6rk") },
          { "xServiceName1x", "xServiceSubCategory1x", "xServiceUseCount2x", "xServiceTypeArray3x" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString outer = lines(c.outer);
        const QString core = lines(c.core);

        resetState();
        installRecordingWindows();
        loadMasterNameValuePairs(outer);
        loadMasterNameValuePairs(core, PairsLoad::AddCoreBlock);
        state().PrefKeyMissing = false;
        loadServicesFromPairs();
        const Outcome expected = outcome();
        QStringList answers;
        for (const QString& k : c.asked)
            answers << (hasPrefValue(k) ? "has " : "lacks ") + getPrefValue(k);
        const SettingsDictionary<QString> whole = settingsPairs();

        resetState();
        installRecordingWindows();
        loadMasterNameValuePairs(outer);
        ASSERT_TRUE(unlockCoreBlock(crypto::encryptCoreBlock(core.toUtf8(), "pw"), crypto::hashMasterPassword("pw")));
        // The unlock's own table, read from the views, and the one read
        // again from the held pairs.
        EXPECT_EQ(outcome().rows, expected.rows);
        state().PrefKeyMissing = false;
        loadServicesFromPairs();
        const Outcome got = outcome();
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.keyMissing, expected.keyMissing);
        EXPECT_EQ(got.keyCount, expected.keyCount);
        QStringList gotAnswers;
        for (const QString& k : c.asked)
            gotAnswers << (hasPrefValue(k) ? "has " : "lacks ") + getPrefValue(k);
        EXPECT_EQ(gotAnswers, answers);

        // The whole dictionary, filled on demand, holds every key with its
        // value.
        const SettingsDictionary<QString>& filled = settingsPairs();
        EXPECT_EQ(filled.count(), whole.count());
        for (const auto& [key, value] : whole) {
            ASSERT_TRUE(filled.hasKey(key)) << qPrintable(key);
            EXPECT_EQ(filled.value(key), value) << qPrintable(key);
        }
    }
}

// Locking and unlocking again reads the same block over the held pairs.
TEST_F(ServicePairsTest, SecondUnlockGivesTheSameTable)
{
    const QString core = lines({ "xServiceCountx 2", "xServiceName1x A", "xServiceUsername1x u", "xServicePassword1x p",
                                 "xServiceName2x B", "xServiceUsername2x u", "xServicePassword2x p" });
    const QString block = crypto::encryptCoreBlock(core.toUtf8(), "pw");
    ASSERT_TRUE(unlockCoreBlock(block, crypto::hashMasterPassword("pw")));
    const Outcome first = outcome();
    ASSERT_TRUE(unlockCoreBlock(block, crypto::hashMasterPassword("pw")));
    EXPECT_EQ(outcome().rows, first.rows);
    EXPECT_EQ(outcome().keyCount, first.keyCount);
    EXPECT_EQ(serviceCount(), 2);

    // A new data file forgets them.
    loadMasterNameValuePairs(lines({ "xVersionx 2.0" }));
    EXPECT_FALSE(hasPrefValue("xServiceName1x"));
    EXPECT_EQ(settingsKeyCount(), 1);
}

// The block's pairs are cut from its UTF-8 bytes, each value made text on
// its own: the outcome must be that of the whole block made text first,
// also for bytes that are not UTF-8 and for lines without a key.
TEST_F(ServicePairsTest, BytesCutAsTheWholeTextWouldBe)
{
    struct Case {
        const char* what;
        QByteArray core;
    };
    const QByteArray record = "xServiceCountx 1\rxServiceUsername1x u\rxServicePassword1x p\r";
    const Case cases[] = {
        { "characters of two, three and four bytes",
          record + "xServiceName1x Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x94\x91\r" },
        { "a sequence cut short by the line end", record + "xServiceName1x A\xe2\x82\rxServiceNotes1x \xc2\r" },
        { "bytes that are never UTF-8, in a value and in a key", record + "xServiceName1x \xff\xfe\rx\xc0Masterx v\r" },
        { "a service key with a letter that folds to ASCII", record
                                                                 + "x\xc5\xbf"
                                                                   "erviceName1x Folded\r" },
        { "lines without a key, and no last line end",
          record + "\r \rnoblank\rxServiceName1x  two  blanks \rxLastx end" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsDictionary<QString> whole;
        const Outcome expected = readThroughTheDictionary(c.core, whole);

        resetState();
        installRecordingWindows();
        ASSERT_TRUE(unlockCoreBlock(crypto::encryptCoreBlock(c.core, "pw"), crypto::hashMasterPassword("pw")));
        state().PrefKeyMissing = false;
        loadServicesFromPairs();
        const Outcome got = outcome();
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.keyCount, expected.keyCount);
        const SettingsDictionary<QString>& filled = settingsPairs();
        EXPECT_EQ(filled.count(), whole.count());
        for (const auto& [key, value] : whole) {
            ASSERT_TRUE(filled.hasKey(key)) << qPrintable(key);
            EXPECT_EQ(filled.value(key), value) << qPrintable(key);
        }
    }
}

// Blocks made from the writer's records by the edits a damaged or forged
// block holds, from a fixed seed: a byte of a key replaced (inside its
// prefix too), dropped or changed in case, a number with a leading 0, keys
// repeated, lines swapped, left without their blank or their value, values
// beyond ASCII and bytes that are not UTF-8. The unlock, which cuts the
// bytes, checks each key against the one expected next and reads the table
// from the views, must give what the dictionary gives for the block made
// text first and read back by key.
TEST_F(ServicePairsTest, DamagedBlocksReadAsTheDictionaryReadsThem)
{
    std::mt19937 random(48);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    const QByteArray values[] = { "",  "Mail", "mail", "u", "p",    "3800000001", "0",   "-3",   "007", "12abc",
                                  "a\tb", "Work", "Top/Low", "x", "Zo\xc3\xab", "\xe2\x82", "\xff", "\xf0\x9f\x94\x91",
                                  QByteArray(40, 'v') };
    const QByteArray replacements = "xX0 1e\xc3Q";
    for (int block = 0; block < 400; ++block) {
        QList<QByteArray> body;
        const int records = below(8);
        for (int n = 1; n <= records; ++n)
            for (int f = 0; f < ServiceFieldCount; ++f) {
                if (below(20) == 0)
                    continue;
                QByteArray key = serviceKeyPrefix(f).toLatin1() + (below(30) == 0 ? "0" : "") + QByteArray::number(n)
                                 + (below(40) == 0 ? "X" : "x");
                switch (below(12)) {
                case 0: key[below(int(key.size()))] = replacements[below(int(replacements.size()))]; break;
                case 1: key.remove(below(int(key.size())), 1); break;
                case 2: key = key.toLower(); break;
                default: break;
                }
                QByteArray line = key;
                if (below(30) != 0)
                    line += ' ' + values[below(int(std::size(values)))];
                body << line;
                if (below(25) == 0)
                    body << key + ' ' + values[below(int(std::size(values)))];
            }
        for (int swaps = below(3); swaps > 0 && body.size() > 1; --swaps)
            body.swapItemsAt(below(int(body.size()) - 1), int(body.size()) - 1);
        const QByteArray core = "xServiceCountx " + QByteArray::number(records + below(3)) + '\r' + body.join('\r')
                                + (below(2) ? "\r" : "");
        SCOPED_TRACE(core.toStdString());

        SettingsDictionary<QString> whole;
        const Outcome expected = readThroughTheDictionary(core, whole);

        resetState();
        installRecordingWindows();
        ASSERT_TRUE(unlockCoreBlock(crypto::encryptCoreBlock(core, "pw"), crypto::hashMasterPassword("pw")));
        ASSERT_EQ(outcome().rows, expected.rows);
        state().PrefKeyMissing = false;
        loadServicesFromPairs();
        const Outcome got = outcome();
        ASSERT_EQ(got.rows, expected.rows);
        ASSERT_EQ(got.keyMissing, expected.keyMissing);
        ASSERT_EQ(got.keyCount, expected.keyCount);
        const SettingsDictionary<QString>& filled = settingsPairs();
        ASSERT_EQ(filled.count(), whole.count());
        for (const auto& [key, value] : whole) {
            ASSERT_TRUE(filled.hasKey(key)) << qPrintable(key);
            ASSERT_EQ(filled.value(key), value) << qPrintable(key);
        }
    }
}

// The names an unlock keeps: a name equal to one before it ignoring letter
// case, as the settings dictionary compares keys (ASCII lowered, every other
// text case folded), drops its record, whether the records are read from an
// opened block's views or from the dictionary.
TEST_F(ServicePairsTest, ANameEqualIgnoringCaseDropsItsRecord)
{
    const QString longName = QString(300, u'n') + u'A';
    struct Case {
        const char* what;
        QStringList names;
        QStringList kept;
    };
    const Case cases[] = {
        { "ASCII letter case", { "Mail", "mail", "MAIL", "Mail " }, { "Mail", "Mail " } },
        { "a Kelvin sign and a long s fold to ASCII letters",
          { QString::fromUtf8("Kelvin \u212a"), "kelvin k", QString::fromUtf8("\u017fun"), "SUN", "sun" },
          { QString::fromUtf8("Kelvin \u212a"), QString::fromUtf8("\u017fun") } },
        { "letters beyond ASCII", { QString::fromUtf8("Zo\u00eb"), QString::fromUtf8("ZO\u00cb"), "Zoe" },
          { QString::fromUtf8("Zo\u00eb"), "Zoe" } },
        { "names longer than 256 characters",
          { longName, longName.toLower(), longName.left(300) + QString::fromUtf8("\u212a"), longName + u'b' },
          { longName, longName.left(300) + QString::fromUtf8("\u212a"), longName + u'b' } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList core = { "xServiceCountx " + QString::number(c.names.size()) };
        for (int i = 0; i < c.names.size(); ++i) {
            const QString n = QString::number(i + 1);
            core << "xServiceName" + n + "x " + c.names[i] << "xServiceUsername" + n + "x u"
                 << "xServicePassword" + n + "x p";
        }
        const auto keptNames = [] {
            QStringList names;
            for (const ServiceRecordClass& r : state().Services)
                names << r.ServiceName;
            return names;
        };
        resetState();
        installRecordingWindows();
        ASSERT_TRUE(
            unlockCoreBlock(crypto::encryptCoreBlock(lines(core).toUtf8(), "pw"), crypto::hashMasterPassword("pw")));
        EXPECT_EQ(keptNames(), c.kept);

        resetState();
        installRecordingWindows();
        loadMasterNameValuePairs(lines(core));
        loadServicesFromPairs();
        EXPECT_EQ(keptNames(), c.kept);
    }

    // The table of names grows past the number it was made for.
    detail::NameSet names(1);
    for (int i = 0; i < 500; ++i) {
        const QString name = "Name " + QString::number(i);
        ASSERT_TRUE(names.add(name, detail::NameSet::hashOf(name))) << i;
    }
    for (int i = 0; i < 500; ++i) {
        const QString name = "NAME " + QString::number(i);
        EXPECT_FALSE(names.add(name, detail::NameSet::hashOf(QByteArrayView(name.toUtf8())))) << i;
    }
}

// A record's texts share one block: each behaves as a text of its own. A
// change to one leaves the others and the held pairs as they were, and a
// missing optional field is the null text that the dictionary gives.
TEST_F(ServicePairsTest, TextsOfARecordChangeOneByOne)
{
    const QString core = lines({ "xServiceCountx 2", "xServiceName1x Mail", "xServiceUsername1x me",
                                 "xServicePassword1x secret", "xServiceNotes1x notes", "xServiceSubCategory1x ",
                                 "xServiceName2x Bank", "xServiceUsername2x you", "xServicePassword2x other" });
    ASSERT_TRUE(unlockCoreBlock(crypto::encryptCoreBlock(core.toUtf8(), "pw"), crypto::hashMasterPassword("pw")));
    ASSERT_EQ(serviceCount(), 2);
    ServiceRecordClass& mail = state().Services[0];
    EXPECT_FALSE(mail.ServiceSubCategory.isNull());
    EXPECT_TRUE(mail.ServiceSubCategory.isEmpty());
    EXPECT_TRUE(state().Services[1].ServiceSubCategory.isNull());
    EXPECT_TRUE(state().Services[1].ServiceNotes.isNull());

    mail.ServiceNotes += " and more";
    mail.ServiceName[0] = u'N';
    mail.ServicePassword.append(mail.ServiceUsername);
    mail.ServiceUsername.prepend(u'+');
    mail.ServiceNotes.squeeze();
    EXPECT_EQ(mail.ServiceName, "Nail");
    EXPECT_EQ(mail.ServiceUsername, "+me");
    EXPECT_EQ(mail.ServicePassword, "secretme");
    EXPECT_EQ(mail.ServiceNotes, "notes and more");
    EXPECT_EQ(getPrefValue("xServiceName1x"), "Mail");
    EXPECT_EQ(getPrefValue("xServiceNotes1x"), "notes");
    EXPECT_EQ(getPrefValue("xServicePassword1x"), "secret");

    // A text left alone in its block may grow in place over the others.
    QString only = state().Services[1].ServiceUsername;
    state().Services.clear();
    clearSettingsPairs();
    only += QString(100, u'x');
    EXPECT_EQ(only, "you" + QString(100, u'x'));
    EXPECT_EQ(only.utf16()[only.size()], 0);
}
