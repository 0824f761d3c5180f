// An import that would grow the data file past what it can hold, by every
// road that merges into the service table: refused with the room left in
// its message, the table and the data file as they were; the same import
// with room enough goes through. With notes that hardly compress the data
// text around the core block fills first: an import that leaves it about
// 1 % under the limit is taken in, saved and read back whole, one that
// would leave it 1 % over is refused.
#include "text_transfer_test.h"

#include <QFile>

#include <functional>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "server/command_envelope.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "support/fakes_core.h"
#include "support/incompressible_text.h"
#include "transfer/data_export.h"
#include "transfer/distribution_import.h"
#include "transfer/transfer_state.h"

using namespace transfertest;
using testenv::Alphabet;
using Records = std::vector<store::ServiceRecordClass>;

namespace {

// What every framed text can hold.
constexpr qsizetype kLimit = (qsizetype(1) << 24) - 1;

constexpr int kIncoming = 20;
constexpr qsizetype kTooLittleRoom = 5000;
constexpr qsizetype kRoomEnough = 60000;

// The services an import brings: new names, each some hundred bytes.
std::vector<store::ServiceRecordClass> incomingServices()
{
    std::vector<store::ServiceRecordClass> out;
    for (int i = 1; i <= kIncoming; ++i) {
        store::ServiceRecordClass r = service(QStringLiteral("New %1").arg(i), "3900000000", "Web");
        r.ServiceNotes = QString(400, u'n');
        out.push_back(r);
    }
    return out;
}

class RoomFixture;

struct Road {
    const char* name;
    // Takes the services in as the user or a job does; answers the job's
    // status word, "" for the user's roads.
    std::function<QString(RoomFixture&, const Records&)> run;
    // The road keeps no notes (bookmarks): what does not compress comes in
    // the web addresses.
    bool addressesOnly = false;
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

class RoomFixture : public TransferTest {
public:
    void SetUp() override
    {
        TransferTest::SetUp();
        store::state().PrefsFile = item("Prefs.txt");
        testenv::fakeMessageBox().shown.clear();
    }

    // Services of a megabyte each and one to fill up, so that exactly
    // `room` bytes are left; saved to the data file.
    void holdTableLeaving(qsizetype room)
    {
        store::StoreState& s = store::state();
        s.Services.clear();
        for (int i = 1; i <= 16; ++i) {
            store::ServiceRecordClass r = service(QStringLiteral("Held %1").arg(i), "3800000000", "Web");
            r.ServiceNotes = QString(1000000, u'h');
            s.Services.append(r);
        }
        s.Services.append(service("Filler", "3800000000", "Web"));
        const qsizetype size = store::coreTextSize(s.Services);
        s.Services.at(16).ServiceNotes = QString(kLimit - room - size, u'f');
        ASSERT_EQ(store::coreTextSize(s.Services), kLimit - room);
        s.ServiceDataChanged = true;
        store::saveDataFile();
        ASSERT_TRUE(s.PrefsFile.exists());
        s.ServiceDataChanged = false;
    }

    fw::FolderItem fileWith(const QByteArray& bytes)
    {
        const fw::FolderItem f = item(QStringLiteral("import %1").arg(++files_));
        QFile out(f.absolutePath());
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return f;
    }

    // The services as the data text of another installation, under
    // `password`, in the normal or the distribution form (whose outer layer
    // is keyed by DistributionPassword).
    QByteArray exported(const Records& services, const QString& password, bool distribution)
    {
        store::StoreState& s = store::state();
        const store::ServiceTable held = s.Services;
        const QString block = s.StoredCoreBlock;
        s.Services.clear();
        for (const store::ServiceRecordClass& r : services)
            s.Services.append(r);
        const QByteArray text =
            store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(store::buildServiceDataText({}, password)),
                                         distribution, store::SaveGuard::Always);
        s.Services = held;
        s.StoredCoreBlock = block;
        return text;
    }

    FakeTransferHost host;
    int files_ = 0;
};

QString ownTabText(RoomFixture& t, const Records& in)
{
    QStringList lines { "QN data 12-14-24", "" };
    for (const store::ServiceRecordClass& r : in)
        lines << "Web\t" + r.ServiceName + "\tann\tpw\tUsername/Password\thttp://m.example\t3900000000\t"
                     + r.ServiceNotes + "\t\t0\t";
    testenv::fakeFileChooser().answer(t.fileWith(fw::utf8Bytes(lines.join(CR) + CR)).absolutePath());
    transfer::importAsQNText(t.host);
    return {};
}

// Another password manager's tab-text: merged by the batch rule.
QString passwordWalletText(RoomFixture& t, const Records& in)
{
    QString text;
    for (const store::ServiceRecordClass& r : in)
        text += r.ServiceName + "\thttp://m.example\tann\tpw\t" + r.ServiceNotes + "\tWeb" + CR;
    testenv::fakeFileChooser().answer(t.fileWith(fw::utf8Bytes(text)).absolutePath());
    transfer::importAsPWText(t.host);
    return {};
}

QString webBookmarks(RoomFixture& t, const Records& in)
{
    QByteArray page = "<H1>Bookmarks</H1>\n<DL><p>\n";
    for (const store::ServiceRecordClass& r : in) {
        const QByteArray address = r.ServiceWebAddress.isEmpty()
                                       ? "https://" + r.ServiceName.toUtf8().replace(' ', '-') + ".example/"
                                       : r.ServiceWebAddress.toUtf8();
        // A long title is cut to 60 characters.
        const QByteArray title = r.ServiceWebAddress.isEmpty() ? r.ServiceName.toUtf8() + ' ' + QByteArray(400, 'b')
                                                               : r.ServiceName.toUtf8();
        page += "<DT><A HREF=\"" + address + "\">" + title + "</A>\n";
    }
    testenv::fakeFileChooser().answer(t.fileWith(page + "</DL><p>\n").absolutePath());
    transfer::importAsWebBookmarks(t.host);
    return {};
}

QString encryptedDataImport(RoomFixture& t, const Records& in)
{
    transfer::importServicesFromExport(t.fileWith(t.exported(in, "FilePw", false)), "FilePw");
    return {};
}

// An auto-distribution file: both layers under the job's password.
QString distributionFile(RoomFixture& t, const Records& in)
{
    transfer::DistributionImportContext context;
    context.builtInPassword = server::builtInDistributionPassword();
    context.distributionPassword = "Secret1";
    context.userAccountName = "Default";
    store::state().DistributionPassword = "Secret1";
    const fw::FolderItem file = t.fileWith(t.exported(in, "Secret1", true));
    return transfer::autoImportFolderItem(&file, QString(), "Nightly", context);
}

// The central server's copy, as its reply hands it over: the outer layer
// under the built-in password, the block under the master password.
QString centralServerCopy(RoomFixture& t, const Records& in)
{
    transfer::DistributionImportContext context;
    context.builtInPassword = server::builtInDistributionPassword();
    context.distributionPassword = "Secret1";
    context.currentJobName = "QNServer";
    context.userAccountName = "Default";
    store::state().DistributionPassword = context.builtInPassword;
    const QByteArray text = t.exported(in, "Secret1", true);
    return transfer::autoImportFolderItem(nullptr, fw::markUtf8(text), "QNServer", context);
}

const Road kOwnTabText { "OwnTabText", ownTabText };
const Road kPasswordWalletText { "PasswordWalletText", passwordWalletText };
const Road kWebBookmarks { "WebBookmarks", webBookmarks, true };
const Road kEncryptedDataImport { "EncryptedDataImport", encryptedDataImport };
const Road kDistributionFile { "DistributionFile", distributionFile };
const Road kCentralServerCopy { "CentralServerCopy", centralServerCopy };

class ImportRoom : public RoomFixture, public ::testing::WithParamInterface<Road> {};

TEST_P(ImportRoom, AnImportPastTheLimitIsRefusedBeforeAnythingIsMergedAndOneWithRoomGoesThrough)
{
    const Road& road = GetParam();
    holdTableLeaving(kTooLittleRoom);
    const QString table = dataText();
    const QByteArray file = store::state().PrefsFile.readAll();

    const QString status = road.run(*this, incomingServices());

    EXPECT_EQ(dataText(), table);
    EXPECT_EQ(store::state().PrefsFile.readAll(), file);
    EXPECT_FALSE(store::state().ServiceDataChanged);
    EXPECT_TRUE(testenv::fakeImportWindows()->reports.isEmpty());
    EXPECT_TRUE(transfer::state().ServiceChangeArray.isEmpty());
    const QString room = QStringLiteral("could still take about ");
    if (status.isEmpty()) {
        const QStringList messages = testenv::fakeMessageBox().texts();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].startsWith(
            "These services cannot be imported: the data file would grow past its limit." + CR + CR
            + "A Quendrel data file holds at most 16 MB of service data, about 38,000 services of the usual size."))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(room)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith("Nothing was imported; your services and your data file are as they were."));
    } else {
        // A job shows no window: its status line, the log and the monitor
        // say it, the import counts as failed and no upload follows it.
        EXPECT_EQ(status, "ErrorDataFileFull");
        EXPECT_EQ(transfer::autoImportErrorCode(status), 100);
        EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
        const QStringList lines =
            dynamic_cast<testenv::FakeJobWindows&>(*transfer::links().windows).autoDistributionStatus;
        EXPECT_EQ(lines, QStringList { "Error: the data file has no room for this import" });
        EXPECT_TRUE(logLines().join(' ').contains(room)) << logLines().join('|').toStdString();
    }

    // Once there is room, the same import goes through (a job's text too:
    // the refused one was not remembered as taken in).
    holdTableLeaving(kRoomEnough);
    testenv::fakeMessageBox().shown.clear();
    const QString again = road.run(*this, incomingServices());
    EXPECT_TRUE(again.isEmpty() || again == "Success") << again.toStdString();
    EXPECT_EQ(store::state().Services.count(), 17 + kIncoming);
    EXPECT_LE(store::coreTextSize(store::state().Services), kLimit);
}

INSTANTIATE_TEST_SUITE_P(Roads, ImportRoom,
                         ::testing::Values(kOwnTabText, kWebBookmarks, kEncryptedDataImport, kDistributionFile),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// ---- Notes that hardly compress ----

struct HardCase {
    Road road;
    Alphabet alphabet;
    // The larger text the services and the import would make (the data
    // text for printable notes, the core text for Base64), in percent of
    // the limit.
    int percent;
};

class HardNotes : public RoomFixture, public ::testing::WithParamInterface<int> {
public:
    // The text imports keep 5,000 characters of notes: some 3,000 such
    // services fill the data file.
    static constexpr qsizetype kNotes = 5000;

    static const std::vector<HardCase>& hardCases();

    // `count` services whose notes (or web addresses) hardly compress, the
    // last one's of `lastLength` characters.
    static Records keys(const QString& prefix, int count, qsizetype lastLength, Alphabet alphabet, bool inAddress)
    {
        Records out;
        for (int i = 0; i < count; ++i) {
            const QString name = prefix + QString::number(i);
            const QString text =
                testenv::incompressibleText(i + 1 == count ? lastLength : kNotes, alphabet, uint32_t(i + 1));
            // As the import will hold them: a bookmark under its own
            // placeholders.
            store::ServiceRecordClass r =
                inAddress
                    ? testenv::serviceRecord(name, "Username/Password", "NoUsername", "NoPassword", "", "Bookmark", "",
                                             "https://k" + QString::number(i) + ".example/" + text, "3900000000", 0,
                                             "3900000000")
                    : service(name, "3900000000", "Web");
            if (!inAddress)
                r.ServiceNotes = text;
            out.push_back(r);
        }
        return out;
    }

    // The larger of the two texts a full save of the held services and
    // these would frame (the core text, the data text around its block),
    // measured by the save's own writer.
    qsizetype savedWith(const Records& more)
    {
        store::StoreState& s = store::state();
        const store::ServiceTable held = s.Services;
        const QString block = s.StoredCoreBlock;
        for (const store::ServiceRecordClass& r : more)
            s.Services.append(r);
        const qsizetype bytes = std::max(fw::utf8Bytes(store::buildServiceDataText({}, s.MasterPassword)).size(),
                                         store::coreTextSize(s.Services));
        s.Services = held;
        s.StoredCoreBlock = block;
        return bytes;
    }

    // The services that, taken in as new ones, make the larger text
    // `target` bytes long within a few hundred: each service adds about the
    // same.
    Records incomingMaking(qsizetype target, Alphabet alphabet, bool inAddress)
    {
        const qsizetype two = savedWith(keys("Key ", 2, kNotes, alphabet, inAddress));
        const qsizetype each = (savedWith(keys("Key ", 4, kNotes, alphabet, inAddress)) - two) / 2;
        const qsizetype base = two - 2 * each;
        const int count = int((target - base) / each) + 1;
        const qsizetype rest = target - base - (count - 1) * each;
        return keys("Key ", count, rest * kNotes / each, alphabet, inAddress);
    }
};

const std::vector<HardCase>& HardNotes::hardCases()
{
    static const std::vector<HardCase> cases = [] {
        std::vector<HardCase> out;
        for (const Road& road : { kOwnTabText, kPasswordWalletText, kWebBookmarks, kEncryptedDataImport,
                                  kDistributionFile, kCentralServerCopy })
            for (const int percent : { 99, 101 })
                out.push_back({ road, road.addressesOnly ? Alphabet::Base64 : Alphabet::Printable, percent });
        for (const int percent : { 99, 101 })
            out.push_back({ kDistributionFile, Alphabet::Base64, percent });
        return out;
    }();
    return cases;
}

TEST_P(HardNotes, AnImportIsTakenInWhenTheSaveCanWriteItAndRefusedWhenItCannot)
{
    const HardCase c = hardCases().at(size_t(GetParam()));
    const bool fits = c.percent < 100;
    store::StoreState& s = store::state();
    // Held services of about half a megabyte, saved.
    s.Services.clear();
    for (const store::ServiceRecordClass& r : keys("Held ", 100, kNotes, c.alphabet, false))
        s.Services.append(r);
    s.ServiceDataChanged = true;
    ASSERT_TRUE(store::saveDataFile());
    s.ServiceDataChanged = false;
    const store::ServiceTable held = s.Services;
    const QByteArray file = s.PrefsFile.readAll();

    const Records incoming = incomingMaking(kLimit / 100 * c.percent, c.alphabet, c.road.addressesOnly);
    // The import's own text is one the save can write; together they are
    // not, for the cases over the limit.
    ASSERT_LT(store::coreTextSize(held) + 1000 * 1000, kLimit);
    testenv::fakeMessageBox().shown.clear();
    const QString status = c.road.run(*this, incoming);

    if (!fits) {
        EXPECT_EQ(s.Services.count(), held.count());
        for (long i = 0; i < held.count() && i < s.Services.count(); ++i)
            EXPECT_EQ(s.Services.at(i).ServiceNotes, held.at(i).ServiceNotes) << i;
        EXPECT_EQ(s.PrefsFile.readAll(), file);
        EXPECT_FALSE(s.ServiceDataChanged);
        EXPECT_TRUE(transfer::state().ServiceChangeArray.isEmpty());
        if (status.isEmpty()) {
            const QStringList messages = testenv::fakeMessageBox().texts();
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(messages[0].startsWith(
                "These services cannot be imported: the data file would grow past its limit." + CR + CR))
                << messages[0].toStdString();
        } else {
            EXPECT_EQ(status, "ErrorDataFileFull");
            EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty());
        }
        return;
    }

    // Taken in, saved, and read back whole.
    EXPECT_TRUE(status.isEmpty() || status == "Success") << status.toStdString();
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty())
        << testenv::fakeMessageBox().texts().join('|').toStdString();
    ASSERT_EQ(s.Services.count(), held.count() + long(incoming.size()));
    s.ServiceDataChanged = true;
    ASSERT_TRUE(store::saveDataFile());
    const store::ServiceTable taken = s.Services;
    s.Services.clear();
    store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(s.PrefsFile)));
    store::loadServiceData(QString());
    ASSERT_TRUE(store::unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(s.MasterPassword)));
    ASSERT_EQ(s.Services.count(), taken.count());
    for (long i = 0; i < taken.count(); ++i) {
        EXPECT_EQ(s.Services.at(i).ServiceName, taken.at(i).ServiceName) << i;
        EXPECT_EQ(s.Services.at(i).ServiceNotes, taken.at(i).ServiceNotes) << i;
        EXPECT_EQ(s.Services.at(i).ServiceWebAddress, taken.at(i).ServiceWebAddress) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HardNotes, ::testing::Range(0, int(HardNotes::hardCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const HardCase& c = HardNotes::hardCases().at(size_t(info.param));
                             return std::string(c.road.name) + (c.alphabet == Alphabet::Base64 ? "Base64" : "Printable")
                                    + (c.percent < 100 ? "Under" : "Over");
                         });

} // namespace
