// An import that would grow the data file past what it can hold, by every
// road that merges into the service table: refused before anything is
// merged, with the room left in its message, the table and the data file as
// they were; the same import with room enough goes through.
#include "text_transfer_test.h"

#include <QFile>

#include <functional>

#include "framework/text/encoding.h"
#include "server/command_envelope.h"
#include "store/data_file.h"
#include "store/data_size.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "support/fakes_core.h"
#include "transfer/data_export.h"
#include "transfer/distribution_import.h"
#include "transfer/transfer_state.h"

using namespace transfertest;

namespace {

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

class ImportRoom;

struct Road {
    const char* name;
    // Takes incomingServices() in as the user or a job does; answers the
    // job's status word, "" for the user's roads.
    std::function<QString(ImportRoom&)> run;
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

class ImportRoom : public TransferTest, public ::testing::WithParamInterface<Road> {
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
        s.Services.at(16).ServiceNotes = QString(store::kCoreTextLimit - room - size, u'f');
        ASSERT_EQ(store::coreTextSize(s.Services), store::kCoreTextLimit - room);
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

    // The incoming services as the data text of another installation, under
    // `password`, in the normal or the distribution form.
    QByteArray exported(const QString& password, bool distribution)
    {
        store::StoreState& s = store::state();
        const store::ServiceTable held = s.Services;
        s.Services.clear();
        for (const store::ServiceRecordClass& r : incomingServices())
            s.Services.append(r);
        const QByteArray text =
            store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(store::buildServiceDataText({}, password)),
                                          distribution, store::SaveGuard::Always);
        s.Services = held;
        return text;
    }

    FakeTransferHost host;
    int files_ = 0;
};

QString ownTabText(ImportRoom& t)
{
    QStringList lines { "QN data 12-14-24", "" };
    for (const store::ServiceRecordClass& r : incomingServices())
        lines << "Web\t" + r.ServiceName + "\tann\tpw\tUsername/Password\thttp://m.example\t3900000000\t"
                     + r.ServiceNotes + "\t\t0\t";
    testenv::fakeFileChooser().answer(t.fileWith(fw::utf8Bytes(lines.join(CR) + CR)).absolutePath());
    transfer::importAsQNText(t.host);
    return {};
}

QString webBookmarks(ImportRoom& t)
{
    QByteArray page = "<H1>Bookmarks</H1>\n<DL><p>\n";
    for (const store::ServiceRecordClass& r : incomingServices())
        page += "<DT><A HREF=\"https://" + r.ServiceName.toUtf8().replace(' ', '-') + ".example/\">"
                + r.ServiceName.toUtf8() + ' ' + QByteArray(400, 'b') + "</A>\n";
    testenv::fakeFileChooser().answer(t.fileWith(page + "</DL><p>\n").absolutePath());
    transfer::importAsWebBookmarks(t.host);
    return {};
}

QString encryptedDataImport(ImportRoom& t)
{
    transfer::importServicesFromExport(t.fileWith(t.exported("FilePw", false)), "FilePw");
    return {};
}

// The road of auto-distribution files and of the central server's copy.
QString distributionImport(ImportRoom& t)
{
    transfer::DistributionImportContext context;
    context.builtInPassword = server::builtInDistributionPassword();
    context.distributionPassword = "Secret1";
    context.userAccountName = "Default";
    store::state().DistributionPassword = context.builtInPassword;
    const QByteArray text = t.exported("Secret1", true);
    return transfer::autoImportFolderItem(nullptr, fw::markUtf8(text), "Nightly", context);
}

TEST_P(ImportRoom, AnImportPastTheLimitIsRefusedBeforeAnythingIsMergedAndOneWithRoomGoesThrough)
{
    const Road& road = GetParam();
    holdTableLeaving(kTooLittleRoom);
    const QString table = dataText();
    const QByteArray file = store::state().PrefsFile.readAll();

    const QString status = road.run(*this);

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
    const QString again = road.run(*this);
    EXPECT_TRUE(again.isEmpty() || again == "Success") << again.toStdString();
    EXPECT_EQ(store::state().Services.count(), 17 + kIncoming);
    EXPECT_LE(store::coreTextSize(store::state().Services), store::kCoreTextLimit);
}

INSTANTIATE_TEST_SUITE_P(Roads, ImportRoom,
                         ::testing::Values(Road { "OwnTabText", ownTabText }, Road { "WebBookmarks", webBookmarks },
                                           Road { "EncryptedDataImport", encryptedDataImport },
                                           Road { "DistributionImport", distributionImport }),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

} // namespace
