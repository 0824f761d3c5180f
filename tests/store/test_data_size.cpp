// What the data file can hold: the core text's size counted without
// writing it (the same bytes a full save enciphers), the room an import
// would leave judged by the services it names, and a save of services that
// grew past the limit.
#include "store_test.h"

#include <QTemporaryDir>

#include <limits>

#include "crypto/core_block.h"
#include "store/data_file.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "support/fakes_core.h"

using namespace store;
using namespace storetest;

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

    static ServiceRecordClass withNotes(const QString& name, qsizetype notes)
    {
        ServiceRecordClass r = usualService();
        r.ServiceName = name;
        r.ServiceNotes = QString(notes, u'n');
        return r;
    }

    // The table given, and a filler service that leaves exactly `room`
    // bytes of the limit.
    static void holdLeaving(const std::vector<ServiceRecordClass>& services, qsizetype room)
    {
        ServiceTable& t = state().Services;
        t.clear();
        for (const ServiceRecordClass& r : services)
            t.append(r);
        t.append(withNotes(QStringLiteral("Filler"), 0));
        t.at(t.count() - 1).ServiceNotes = QString(kCoreTextLimit - room - coreTextSize(t), u'f');
        ASSERT_EQ(coreTextSize(t), kCoreTextLimit - room);
    }
};

TEST_F(DataSize, TheCountedSizeIsThatOfTheCoreTextAFullSaveEnciphers)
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
    } tables[] = {
        { "no services", {} },
        { "one plain service", { usualService() } },
        { "texts of every width, line breaks and lone surrogates", { wide, usualService() } },
        { "use counts of the most digits", { mostUsed, leastUsed } },
        { "indexes of one, two and three digits", many },
    };
    for (const auto& table : tables) {
        state().Services.clear();
        for (const ServiceRecordClass& r : table.services)
            state().Services.append(r);
        buildServiceDataText({}, state().MasterPassword);
        const QByteArray core =
            crypto::decryptCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword(state().MasterPassword));
        ASSERT_FALSE(core.isEmpty()) << table.what;
        EXPECT_EQ(coreTextSize(state().Services), core.size()) << table.what;
        // The quick bound an import is first judged by never falls short.
        for (long i = 0; i < state().Services.count(); ++i)
            EXPECT_GE(serviceRecordSizeBound(state().Services.at(i), i + 1),
                      serviceRecordSize(state().Services.at(i), i + 1))
                << table.what << ", service " << i + 1;
    }
}

TEST_F(DataSize, AnImportIsJudgedByWhatItCanAddToTheServicesItNames)
{
    constexpr qsizetype kRoom = 1000;
    ServiceRecordClass blank = withNotes(QStringLiteral("  "), 5000);
    const struct {
        const char* what;
        std::vector<ServiceRecordClass> incoming;
        bool fits;
    } cases[] = {
        { "nothing", {}, true },
        { "a held service again, in other letter case", { withNotes(QStringLiteral("mail"), 2000) }, true },
        { "a held service grown by less than the room", { withNotes(QStringLiteral("MAIL"), 2900) }, true },
        { "a held service grown by more than the room", { withNotes(QStringLiteral("Mail"), 3100) }, false },
        { "two copies of a held service: the larger counts",
          { withNotes(QStringLiteral("Mail"), 3100), withNotes(QStringLiteral("Mail"), 2000) },
          false },
        { "a new service larger than the room", { withNotes(QStringLiteral("Shop"), 2000) }, false },
        { "a small new service", { withNotes(QStringLiteral("Shop"), 0) }, true },
        { "services without a name are left out", { blank, blank, blank }, true },
    };
    for (const auto& c : cases) {
        holdLeaving({ withNotes(QStringLiteral("Mail"), 2000), withNotes(QStringLiteral("Bank"), 10) }, kRoom);
        const IntakeRoom room = roomForIntake(state().Services, c.incoming);
        EXPECT_EQ(room.heldBytes, kCoreTextLimit - kRoom) << c.what;
        EXPECT_EQ(room.fits(), c.fits) << c.what << ": " << room.addedBytes << " more";
    }

    // Ten small new services of about 290 bytes each: three more would fit.
    holdLeaving({ withNotes(QStringLiteral("Mail"), 2000) }, kRoom);
    std::vector<ServiceRecordClass> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(withNotes(QStringLiteral("New %1").arg(i), 0));
    const qsizetype each = serviceRecordSize(ten[0], 3);
    ASSERT_GT(each, kRoom / 4);
    ASSERT_LT(each, kRoom / 3);
    const IntakeRoom room = roomForIntake(state().Services, ten);
    EXPECT_FALSE(room.fits());
    EXPECT_EQ(room.servicesLeft, 3);
    EXPECT_EQ(noRoomMessage(room),
              "These services cannot be imported: the data file would grow past its limit." + CR + CR
                  + "A Quendrel data file holds at most 16 MB of service data, about 38,000 services of the usual "
                    "size. Yours holds 16.0 MB and could still take about 3 services like the ones in this file."
                  + CR + CR + "Nothing was imported; your services and your data file are as they were.");
}

// Edits can still grow the services past the limit: the save says what to
// do, throws nothing, and the data file keeps the last save.
TEST_F(DataSize, ASavePastTheLimitSaysWhatToDoAndKeepsTheLastSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StoreState& s = state();
    s.PrefsFile = fw::FolderItem(dir.filePath(QStringLiteral("Prefs.txt")));
    holdLeaving({ usualService() }, 100);
    s.ServiceDataChanged = true;
    saveDataFile();
    const QByteArray saved = s.PrefsFile.readAll();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(testenv::fakeMessageBox().texts().isEmpty());

    s.Services.at(0).ServiceNotes = QString(200, u'e');
    s.ServiceDataChanged = true;
    EXPECT_NO_THROW(saveDataFile());
    EXPECT_EQ(s.PrefsFile.readAll(), saved);
    const QStringList messages = testenv::fakeMessageBox().texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Your services could not be saved: they need 16.0 MB, more than the data file can hold." + CR
                               + CR
                               + "A Quendrel data file holds at most 16 MB of service data, about 38,000 services of "
                                 "the usual size."
                               + CR + CR
                               + "The data file holds your last save. Remove services or shorten long notes, then "
                                 "save again.");
}

} // namespace
