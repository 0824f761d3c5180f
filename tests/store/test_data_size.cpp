// What the data file can hold: the sizes of the two texts a full save
// frames (the core text and the data text around its block), judged by a
// bound far from the limit and built as the save builds them near it; the
// room a refused intake leaves; and a save of services that grew past the
// limit, by either text.
#include "store_test.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <limits>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "support/fakes_core.h"
#include "support/incompressible_text.h"

using namespace store;
using namespace storetest;
using testenv::Alphabet;
using testenv::incompressibleText;

namespace {

const QString CR = QString(QChar(13));

class DataSize : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        StoreState& s = state();
        s.MasterPassword = QStringLiteral("Größe-1");
        s.MasterPasswordLast = QStringLiteral("older");
        s.MasterQuestionArray = TextArray { QStringLiteral("Pet?") };
        s.MasterAnswerArray = TextArray { QStringLiteral("Rex") };
        s.OnlineSyncUsername = QStringLiteral("ann");
    }

    static ServiceRecordClass withNotes(const QString& name, const QString& notes)
    {
        ServiceRecordClass r = usualService();
        r.ServiceName = name;
        r.ServiceNotes = notes;
        return r;
    }
    static ServiceRecordClass withNotes(const QString& name, qsizetype notes)
    {
        return withNotes(name, QString(notes, u'n'));
    }

    static void hold(const std::vector<ServiceRecordClass>& services)
    {
        ServiceTable& t = state().Services;
        t.clear();
        for (const ServiceRecordClass& r : services)
            t.append(r);
    }

    // The table given, and a filler service that leaves exactly `room`
    // bytes of the limit to the core text, besides the room it keeps for
    // uses of the services.
    static void holdLeaving(const std::vector<ServiceRecordClass>& services, qsizetype room)
    {
        hold(services);
        ServiceTable& t = state().Services;
        t.append(withNotes(QStringLiteral("Filler"), 0));
        const qsizetype full = kFramedTextLimit - room - coreTextGrowthWithoutEdits(t);
        t.at(t.count() - 1).ServiceNotes = QString(full - coreTextSize(t), u'f');
        ASSERT_EQ(coreTextSize(t), full);
    }

    // `count` services, each with notes of `length` characters that hardly
    // compress.
    static std::vector<ServiceRecordClass> hardToCompress(int count, qsizetype length, Alphabet alphabet)
    {
        std::vector<ServiceRecordClass> out;
        for (int i = 0; i < count; ++i)
            out.push_back(withNotes(QStringLiteral("Key %1").arg(i), incompressibleText(length, alphabet, i + 1)));
        return out;
    }
};

TEST_F(DataSize, TheSizesAreThoseOfTheTextsAFullSaveFrames)
{
    ServiceRecordClass wide = usualService();
    wide.ServiceName = QStringLiteral("Café € 𝄞");
    wide.ServiceNotes = QStringLiteral("line 1\r\nline 2\rline 3\nend\ttab");
    wide.ServiceUsername = QStringLiteral("two\r\nlines");
    wide.ServicePassword = QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC01); // written as "?"
    wide.ServiceWebAddress = QStringLiteral("https://例え.jp/");
    wide.ServiceUseCount = -12;
    ServiceRecordClass mostUsed = usualService();
    mostUsed.ServiceUseCount = std::numeric_limits<int32_t>::max();
    ServiceRecordClass leastUsed = usualService();
    leastUsed.ServiceUseCount = std::numeric_limits<int32_t>::min();
    std::vector<ServiceRecordClass> many;
    for (int i = 1; i <= 120; ++i)
        many.push_back(withNotes(QStringLiteral("Service %1").arg(i), i));

    const struct {
        const char* what;
        std::vector<ServiceRecordClass> services;
        // Notes that hardly compress make the data text the larger (the
        // settings around the block do it for small tables too).
        bool dataTextLarger;
    } tables[] = {
        { "no services", {}, false },
        { "one plain service", { usualService() }, false },
        { "texts of every width, line breaks and lone surrogates", { wide, usualService() }, false },
        { "use counts of the most digits", { mostUsed, leastUsed }, false },
        { "indexes of one, two and three digits", many, false },
        { "notes of random printable text", hardToCompress(3, 40000, Alphabet::Printable), true },
        { "notes in Base64", hardToCompress(3, 40000, Alphabet::Base64), true },
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.what);
        hold(table.services);
        const ServiceTable& t = state().Services;
        const qsizetype dataText = buildServiceDataText({}, state().MasterPassword).toUtf8().size();
        const QByteArray core =
            crypto::decryptCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword(state().MasterPassword));
        ASSERT_FALSE(core.isEmpty());
        EXPECT_EQ(coreTextSize(t), core.size());
        if (table.dataTextLarger) {
            EXPECT_GT(dataText, core.size());
        }

        const SaveSize built = builtSaveSize(t);
        EXPECT_TRUE(built.exact);
        EXPECT_EQ(built.coreBytes, core.size());
        EXPECT_EQ(built.dataBytes, dataText);
        EXPECT_EQ(built.largest(), std::max<qsizetype>(dataText, core.size()));
        // With the room for uses: the use counts and last-use times at their
        // widest, and exactly that much more core text.
        const SaveSize roomy = builtSaveSize(t, true);
        EXPECT_EQ(roomy.coreBytes, core.size() + coreTextGrowthWithoutEdits(t));
        EXPECT_GE(roomy.dataBytes, dataText);
        // What settles a table far from the limit never falls short.
        const SaveSize judged = sizeForSave(t);
        EXPECT_TRUE(judged.fits());
        EXPECT_GE(judged.coreBytes, roomy.coreBytes);
        EXPECT_GE(judged.dataBytes, dataText);
        EXPECT_GE(crypto::coreBlockLengthBound(core.size()), state().StoredCoreBlock.size());
        for (long i = 0; i < t.count(); ++i)
            EXPECT_GE(serviceRecordSizeBound(t.at(i), i + 1), serviceRecordSize(t.at(i), i + 1)) << "service " << i;
    }
}

// A table near the limit is judged by what the save builds: with notes that
// hardly compress, a core text well under the limit can make a data text
// past it, and one a little smaller fits and is saved whole.
TEST_F(DataSize, NearTheLimitTheBuiltTextsDecide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StoreState& s = state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    s.ServiceDataChanged = true;
    // 31 such services make a data text of about 17.3 MB (the save of it is
    // refused below), 27 one of about 15.1 MB.
    hold(hardToCompress(31, 500000, Alphabet::Printable));
    ASSERT_LT(coreTextSize(s.Services), kFramedTextLimit);
    const SaveSize over = sizeForSave(s.Services);
    EXPECT_TRUE(over.exact);
    EXPECT_GT(over.dataBytes, kFramedTextLimit);
    EXPECT_FALSE(over.fits());
    hold(hardToCompress(27, 500000, Alphabet::Printable));
    const SaveSize under = sizeForSave(s.Services);
    EXPECT_TRUE(under.exact);
    EXPECT_TRUE(under.fits()) << under.dataBytes;
    ASSERT_TRUE(saveDataFile());
    const ServiceTable saved = s.Services;
    const QString password = s.MasterPassword;
    s.Services.clear();
    loadMasterNameValuePairs(fw::markUtf8(readDataFile(s.PrefsFile)));
    loadServiceData(QString());
    ASSERT_TRUE(unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(password)));
    ASSERT_EQ(s.Services.count(), saved.count());
    for (long i = 0; i < saved.count(); ++i)
        EXPECT_EQ(s.Services.at(i).ServiceNotes, saved.at(i).ServiceNotes) << i;
}

// The data text also records the window places and the category and
// service the user last chose, which change with no edit: a table that the
// check lets in stays savable whatever the user then chooses or moves, and
// one that a choice could take past the limit is not let in.
TEST_F(DataSize, ATableLetInStaysSavableWhateverTheUserChoosesOrMoves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StoreState& s = state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    // Services whose notes hardly compress and one of a long name (the
    // service list doubles its "&").
    hold(hardToCompress(4, 500000, Alphabet::Printable));
    const QString longName = QString(300, u'N') + QStringLiteral(" & Co");
    s.Services.append(withNotes(longName, 0));
    const QString longCategory = QStringLiteral("Ünterkategorie ") + QString(15, u'C');
    s.CategoryNameArray.append(longCategory);
    const auto chooseAsAtFirst = [&s] {
        s.LastSelectedService = QStringLiteral("Key 1");
        s.LastSelectedCategory = QStringLiteral("Web");
        s.MainWindowLeft = s.MainWindowTop = s.AddWindowLeft = s.AddWindowTop = 10;
        s.MasterWindowLeft = s.MasterWindowTop = 10;
        s.MainWindowExpanded = true;
    };
    chooseAsAtFirst();
    s.InstallationID.clear();
    const qsizetype unpadded = builtSaveSize(s.Services).dataBytes;

    for (const qsizetype room : { qsizetype(100), qsizetype(5000) }) {
        SCOPED_TRACE(room);
        testenv::fakeMessageBox().shown.clear();
        chooseAsAtFirst();
        // A long installation number pads the data text to leave exactly
        // `room` bytes.
        s.InstallationID = QString(kFramedTextLimit - room - unpadded, u'i');
        const bool letIn = sizeForSave(s.Services).fits();
        EXPECT_EQ(letIn, room == 5000);

        // The user picks the long-named category and service, collapses the
        // main window and moves every window far to the left and up.
        s.LastSelectedCategory = longCategory;
        s.LastSelectedService = QString(longName).replace(u'&', QStringLiteral("&&"));
        s.MainWindowExpanded = false;
        s.MainWindowLeft = s.MainWindowTop = s.AddWindowLeft = s.AddWindowTop = std::numeric_limits<int32_t>::min();
        s.MasterWindowLeft = s.MasterWindowTop = std::numeric_limits<int32_t>::min();
        s.ServiceDataChanged = true;
        if (letIn) {
            EXPECT_TRUE(saveDataFile());
            EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
        }
    }
}

// The settings the user changes without touching a service, what a sync
// records by itself, and what uses of the services record: a table let in
// with no byte to spare stays savable after any of them.
TEST_F(DataSize, ATableLetInStaysSavableAfterASettingOrASyncChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StoreState& s = state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    // Every service used so often and so late that no use takes more room:
    // a setting's change has no room of the uses' to take.
    const auto usedToTheWidest = [](StoreState& t) {
        for (long i = 0; i < t.Services.count(); ++i) {
            ServiceRecordClass& r = t.Services.at(i);
            r.ServiceUseCount = int32_t(2000000000 + 7919 * i);
            r.ServiceLastUseTime = QString::number(3900000000LL + 104729LL * i);
        }
    };
    const struct {
        const char* what;
        std::function<void(StoreState&)> change;
        // The services as they were before, where that matters.
        std::function<void(StoreState&)> before = {};
    } changes[] = {
        { "passwords shown", [](StoreState& t) { t.MaskPasswords = false; } },
        { "the desktop sync switched off", [](StoreState& t) { t.AutoSyncToDesktop = false; } },
        { "a sync has run", [](StoreState& t) { t.LastOnlineSyncTimeStamp = 3900000000.0; } },
        { "a longer lock time", [](StoreState& t) { t.AutoLockTime = 1440; } },
        { "a longer generated password", [](StoreState& t) { t.PasswordSize = 128; } },
        // The settings chosen from a list, from their shortest names to
        // their longest: a custom skin's name as long as its list takes, a
        // custom button set's folder name of 255 bytes that are no UTF-8,
        // each character three bytes in UTF-8.
        { "another type of generated password",
          [](StoreState& t) { t.PasswordGeneratorType = QStringLiteral("AlphaNumeric"); }, usedToTheWidest },
        { "another way to hand over",
          [](StoreState& t) { t.UsernamePasswordTransferType = QStringLiteral("CopyToClipboard"); }, usedToTheWidest },
        { "a custom skin of a long name", [](StoreState& t) { t.SkinName = QString(49, QChar(0x1E3F)); },
          usedToTheWidest },
        { "a custom button set of a long name", [](StoreState& t) { t.ButtonStyle = QString(255, QChar(0xFFFD)); },
          usedToTheWidest },
        { "40 services used, each for the first time",
          [](StoreState& t) {
              for (long i = 0; i < 40; ++i)
                  recordUse(t.Services.at(i));
          } },
        { "one service used 40 times",
          [](StoreState& t) {
              for (int i = 0; i < 40; ++i)
                  recordUse(t.Services.at(0));
          } },
        { "40 uses that take each count to one more digit",
          [](StoreState& t) {
              for (long i = 0; i < 40; ++i)
                  recordUse(t.Services.at(i));
          },
          [](StoreState& t) {
              for (long i = 0; i < 40; ++i) {
                  ServiceRecordClass& r = t.Services.at(i);
                  r.ServiceUseCount = i % 2 == 0 ? 9 : 99999;
                  r.ServiceLastUseTime = QStringLiteral("3700000000");
              }
          } },
        { "40 uses of services whose last use was never recorded",
          [](StoreState& t) {
              for (long i = 0; i < 40; ++i)
                  recordUse(t.Services.at(i));
          },
          [](StoreState& t) {
              for (long i = 0; i < 40; ++i)
                  t.Services.at(i).ServiceLastUseTime = QString();
          } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        testenv::fakeMessageBox().shown.clear();
        hold(hardToCompress(48, 40000, Alphabet::Printable));
        if (c.before)
            c.before(s);
        s.MaskPasswords = true;
        s.AutoSyncToDesktop = true;
        s.LastOnlineSyncTimeStamp = 0;
        s.AutoLockTime = 0;
        s.PasswordSize = 8;
        s.PasswordGeneratorType = QStringLiteral("Numeric");
        s.UsernamePasswordTransferType = QStringLiteral("TimedPaste");
        s.SkinName = QStringLiteral("White Marble");
        s.ButtonStyle = QStringLiteral("Aqua");
        // The windows already where their places take most room.
        s.MainWindowLeft = s.MainWindowTop = s.AddWindowLeft = s.AddWindowTop = std::numeric_limits<int32_t>::min();
        s.MasterWindowLeft = s.MasterWindowTop = std::numeric_limits<int32_t>::min();
        s.MainWindowExpanded = true;
        // The longest category and service chosen.
        for (const QString& name : s.CategoryNameArray)
            if (name.toUtf8().size() > s.LastSelectedCategory.toUtf8().size())
                s.LastSelectedCategory = name;
        for (const ServiceRecordClass& r : s.Services)
            if (r.ServiceName.toUtf8().size() > s.LastSelectedService.toUtf8().size())
                s.LastSelectedService = r.ServiceName;
        // A long installation number pads the data text to the most the
        // check lets in, its room for what may change kept.
        s.InstallationID.clear();
        s.InstallationID = QString(kFramedTextLimit - builtSaveSize(s.Services).dataBytes, u'i');
        const SaveSize judged = sizeForSave(s.Services);
        ASSERT_TRUE(judged.exact);
        s.InstallationID.chop(judged.dataBytes - kFramedTextLimit);
        ASSERT_EQ(sizeForSave(s.Services).dataBytes, kFramedTextLimit);
        ASSERT_TRUE(sizeForSave(s.Services).fits());
        c.change(s);
        s.ServiceDataChanged = true;
        EXPECT_TRUE(saveDataFile());
        EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
    }
}

// The core text, which holds every record, fills first with notes that
// compress: a table let in there stays savable after a use of every
// service too, whether new or counted as often as a count can say.
TEST_F(DataSize, ACoreTextLetInWithNoByteToSpareStaysSavableAfterUses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StoreState& s = state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    for (const int32_t count : { 0, std::numeric_limits<int32_t>::max() }) {
        SCOPED_TRACE(count);
        testenv::fakeMessageBox().shown.clear();
        std::vector<ServiceRecordClass> services;
        for (int i = 0; i < 60; ++i) {
            services.push_back(withNotes(QStringLiteral("Service %1").arg(i), 20));
            services.back().ServiceUseCount = count;
        }
        holdLeaving(services, 0);
        // The filler's notes shortened to what the check just lets in.
        ServiceRecordClass& filler = s.Services.at(s.Services.count() - 1);
        const SaveSize judged = sizeForSave(s.Services);
        ASSERT_TRUE(judged.exact);
        filler.ServiceNotes.chop(judged.coreBytes - kFramedTextLimit);
        ASSERT_EQ(sizeForSave(s.Services).coreBytes, kFramedTextLimit);
        for (ServiceRecordClass& r : s.Services)
            recordUse(r);
        s.ServiceDataChanged = true;
        EXPECT_TRUE(saveDataFile());
        EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
    }
}

TEST_F(DataSize, ARefusedIntakeSaysHowManyMoreServicesLikeItsOnesWouldFit)
{
    // Ten small new services of about 290 bytes each where 1000 bytes are
    // left: three more would fit.
    constexpr qsizetype kRoom = 1000;
    holdLeaving({ withNotes(QStringLiteral("Mail"), 2000) }, kRoom);
    const ServiceTable held = state().Services;
    for (int i = 0; i < 10; ++i)
        state().Services.append(withNotes(QStringLiteral("New %1").arg(i), 0));
    const qsizetype each = serviceRecordSize(state().Services.at(3), 3);
    ASSERT_GT(each, kRoom / 4);
    ASSERT_LT(each, kRoom / 3);
    const SaveSize after = sizeForSave(state().Services);
    ASSERT_FALSE(after.fits());
    ASSERT_TRUE(after.exact);
    const IntakeRoom room = roomForRefusedIntake(after, held, 10);
    EXPECT_EQ(room.held.coreBytes, kFramedTextLimit - kRoom);
    EXPECT_EQ(room.servicesLeft, 3);
    EXPECT_EQ(noRoomMessage(room),
              "These services cannot be imported: the data file would grow past its limit." + CR + CR
                  + "A Quendrel data file holds at most 16 MB of service data, about 38,000 services of the usual "
                    "size. Yours holds 16.0 MB and could still take about 3 services like the ones in this file."
                  + CR + CR + "Nothing was imported; your services and your data file are as they were.");

    // With notes that hardly compress the data text fills first: fewer
    // services fit than the core text alone would leave room for.
    hold(hardToCompress(28, 500000, Alphabet::Printable));
    const ServiceTable keys = state().Services;
    const qsizetype coreRoom = kFramedTextLimit - coreTextSize(keys);
    for (const ServiceRecordClass& r : hardToCompress(4, 500000, Alphabet::Printable))
        state().Services.append(withNotes(r.ServiceName + QStringLiteral(" new"), r.ServiceNotes));
    const SaveSize grown = sizeForSave(state().Services);
    ASSERT_FALSE(grown.fits());
    const IntakeRoom full = roomForRefusedIntake(grown, keys, 4);
    EXPECT_GE(full.held.dataBytes, full.held.coreBytes);
    EXPECT_LT(full.servicesLeft, coreRoom / 500000);
    EXPECT_GE(full.servicesLeft, 1);
}

// Edits can still grow the services past the limit, by the core text or by
// the data text around its block: the save says what to do, throws
// nothing, keeps the last save and leaves the changes marked for a later
// save.
TEST_F(DataSize, ASavePastTheLimitSaysWhatToDoAndKeepsTheLastSave)
{
    const struct {
        const char* what;
        std::function<void()> grow;
    } cases[] = {
        { "the core text past the limit",
          [] {
              holdLeaving({ usualService() }, 100);
              state().Services.at(0).ServiceNotes = QString(200, u'e');
          } },
        { "the data text past the limit, its core text under it",
          [] { hold(hardToCompress(31, 500000, Alphabet::Printable)); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        StoreState& s = state();
        s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
        hold({ usualService() });
        s.ServiceDataChanged = true;
        ASSERT_TRUE(saveDataFile());
        const QByteArray saved = s.PrefsFile.readAll();
        ASSERT_FALSE(saved.isEmpty());
        testenv::fakeMessageBox().shown.clear();

        c.grow();
        const ServiceTable grown = s.Services;
        s.ServiceDataChanged = true;
        bool written = true;
        EXPECT_NO_THROW(written = saveDataFile());
        EXPECT_FALSE(written);
        EXPECT_EQ(s.PrefsFile.readAll(), saved);
        EXPECT_TRUE(s.ServiceDataChanged);
        EXPECT_EQ(s.Services.count(), grown.count());
        const QStringList messages = testenv::fakeMessageBox().texts();
        ASSERT_EQ(messages.size(), 1);
        static const QRegularExpression need(
            "^Your services could not be saved: they need 16\\.[0-9] MB, more than the data file can hold\\.\r\r");
        EXPECT_TRUE(need.match(messages[0]).hasMatch()) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(
            "\r\rA Quendrel data file holds at most 16 MB of service data, about 38,000 services of the usual size."
            + CR + CR + "The data file holds your last save. Remove services or shorten long notes, then save again."))
            << messages[0].toStdString();

        // The same failure handed to a caller that asks for it is not shown.
        if (&c == &cases[0]) {
            QString failure;
            EXPECT_FALSE(saveDataFile(&failure));
            EXPECT_EQ(failure, messages[0]);
            EXPECT_EQ(testenv::fakeMessageBox().texts().size(), 1);
        }
    }
}

} // namespace
