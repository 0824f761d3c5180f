// The answers to the data commands: a read reply feeds the server's copy to
// the job engine's distribution import and queues the upload; a write reply
// ends the synchronisation. Each gives back the queued job's entry once.

#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "distribution/job_list.h"
#include "framework/files/atomic_replace.h"
#include "server/command_envelope.h"
#include "server/data_replies.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/data_file.h"
#include "store/store_state.h"
#include "support/service_records.h"

namespace servertest {
namespace {

using server::state;

const QString kUpload = QStringLiteral("Export XXXQNServerSyncUploadXXX");
const QString kDownload = QStringLiteral("Import XXXQNServerSyncDownloadXXX");

QString reply(const QString& data, const QString& period = QStringLiteral("2"))
{
    return server::taggedElement(QStringLiteral("QNSData"), data)
           + server::taggedElement(QStringLiteral("QNSNextSyncPeriod"), period);
}

class DataReplyTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        state().QNServerNextSyncPeriod = QStringLiteral("2");
        neighbours->queue = QStringList { kDownload };
    }
    // The request in flight, as the job runner leaves it for the job at the
    // head of the queue (none when the queue is empty).
    void readInFlight()
    {
        // The previous case's request was answered by hand, not by the channel.
        server::endQNServerRequest();
        state().QNServerIPAddress = QStringLiteral("127.0.0.1:9");
        const std::optional<QString> entry =
            neighbours->queue.isEmpty() ? std::nullopt : std::optional<QString>(neighbours->queue.first());
        const server::QNSJob job { QStringLiteral("XXXQNServerSyncDownloadXXX"), QStringLiteral("Import"),
                                   store::state().DistributionPassword, entry };
        ASSERT_TRUE(server::doQNSJobCommand(server::kQNSReadData, job));
        server::qnServerChannel().QNServerSocket().close();
    }
};

struct ImportCase {
    QStringList answers;
    QString last;
    bool retried;
    QStringList queue;
    QString monitorLine;
};

TEST_F(DataReplyTest, ReadDataGoesToTheDistributionImportAndTheUploadFollows)
{
    // clang-format off
    const ImportCase cases[] = {
        { { "Success" }, "", false, { kUpload }, "" },
        { { "ErrorMasterPasswordMismatch", "Success" }, "older", true, { kUpload },
          "QNServerSync - Trying older 'Master Password' to decrypt import file (it was recently changed)." },
        { { "ErrorMasterPasswordMismatch" }, "", false, { kUpload },
          "QNServerSync - 'Master Password' incorrect for data file. No data imported." },
        { { "ErrorMasterPasswordMismatch", "ErrorMasterPasswordMismatch" }, "older", true, { kUpload },
          "QNServerSync - Decryption of import file with older 'Master Password' unsuccessful." },
        { { "ErrorMasterPasswordMismatch", "Error404" }, "older", true, {},
          "QNServerSync - error occurred during sync. Code: 100" },
        { { "ErrorFileFormat" }, "", false, {}, "QNServerSync - error occurred during sync. Code: 0" },
    };
    // clang-format on
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString());
        neighbours->queue = QStringList { kDownload };
        neighbours->imports.clear();
        neighbours->importJobs.clear();
        neighbours->monitorLines.clear();
        neighbours->importAnswers = c.answers;
        store::state().MasterPasswordLast = c.last;
        store::state().DistributionPassword = QStringLiteral("job password");
        readInFlight();
        server::handleQNSReadReply(server::qnServerChannel().request(), reply(QStringLiteral("qndd data")),
                                   QStringLiteral("ReadSuccess"));
        EXPECT_EQ(neighbours->imports.size(), c.retried ? 2 : 1);
        EXPECT_EQ(neighbours->imports.value(0), QStringLiteral("QNServer: qndd data"));
        // The import takes the request's job and password, the older
        // master password for its second try; the job engine's own
        // password is left as it was.
        ASSERT_EQ(neighbours->importJobs.size(), c.retried ? 2 : 1);
        EXPECT_EQ(neighbours->importJobs.first().name, QStringLiteral("XXXQNServerSyncDownloadXXX"));
        EXPECT_EQ(neighbours->importJobs.first().password, QStringLiteral("job password"));
        if (c.retried) {
            EXPECT_EQ(neighbours->importJobs.last().password, c.last);
        }
        EXPECT_EQ(store::state().DistributionPassword, QStringLiteral("job password"));
        EXPECT_EQ(neighbours->queue, c.queue);
        if (!c.monitorLine.isEmpty()) {
            EXPECT_TRUE(neighbours->monitorLines.contains(c.monitorLine))
                << neighbours->monitorLines.join(u'\n').toStdString();
        }
    }
}

TEST_F(DataReplyTest, AnEmptyReadQueuesTheUploadOnlyWhenServicesAreHeld)
{
    readInFlight();
    server::handleQNSReadReply(server::qnServerChannel().request(), reply(QString()), QStringLiteral("ReadSuccess"));
    EXPECT_TRUE(neighbours->queue.isEmpty());
    EXPECT_TRUE(neighbours->imports.isEmpty());

    store::state().Services.append(testenv::plainService("Bank", "ann", "pw"));
    neighbours->queue = QStringList { kDownload, kUpload };
    readInFlight();
    server::handleQNSReadReply(server::qnServerChannel().request(), reply(QString()), QStringLiteral("ReadSuccess"));
    EXPECT_EQ(neighbours->queue, (QStringList { kUpload, kUpload }));
}

TEST_F(DataReplyTest, AnotherReadStatusOnlyGivesBackTheEntryAndTakesANewPeriod)
{
    store::state().MasterPassword = QStringLiteral("master");
    store::state().CategoryNameArray = { QStringLiteral("All"), QStringLiteral("Web"), QStringLiteral("DAVoruziredive"),
                                         QStringLiteral("Mail") };
    distribution::appendJob({ "Mine", "Export", "Every 5", "pw", "file://", "Web" });
    readInFlight();
    server::handleQNSReadReply(server::qnServerChannel().request(),
                               reply(QStringLiteral("qndd data"), QStringLiteral("3")), QStringLiteral("ReadFailed"));
    EXPECT_TRUE(neighbours->queue.isEmpty());
    EXPECT_TRUE(neighbours->imports.isEmpty());
    EXPECT_EQ(state().QNServerNextSyncPeriod, QStringLiteral("3"));
    ASSERT_EQ(distribution::jobCount(), 2);
    const distribution::DistributionJob download = *distribution::savedJob(0);
    const distribution::DistributionJob upload = *distribution::savedJob(1);
    EXPECT_EQ(download.name, QStringLiteral("XXXQNServerSyncDownloadXXX"));
    EXPECT_EQ(download.every, QStringLiteral("Every 180"));
    EXPECT_EQ(download.password, QStringLiteral("master"));
    EXPECT_EQ(download.location, QStringLiteral("QNServer"));
    EXPECT_EQ(download.categories, QStringLiteral("Web\tMail\t"));
    EXPECT_EQ(upload.name, QStringLiteral("XXXQNServerSyncUploadXXX"));
    EXPECT_EQ(upload.type, QStringLiteral("Export"));
    EXPECT_EQ(upload.every, QStringLiteral("Manually"));
}

TEST_F(DataReplyTest, AWriteSuccessEndsTheSyncAndForgetsThePreviousMasterPassword)
{
    neighbours->queue = QStringList { kUpload, kDownload };
    store::state().MasterPasswordLast = QStringLiteral("older");
    readInFlight();
    server::handleQNSWriteReply(server::qnServerChannel().request(), reply(QString()), QStringLiteral("WriteSuccess"));
    EXPECT_EQ(neighbours->queue, QStringList { kDownload });
    EXPECT_TRUE(store::state().MasterPasswordLast.isEmpty());
    EXPECT_TRUE(neighbours->monitorLines.contains(
        QStringLiteral("QNServerSync - Uploaded synced data file to QN Server. Data synchronized successfully.")));
}

// The server's copy of a data file as an upload sends it: "qndd", CR, the
// stamp line, CR and the data file's cipher text under the distribution
// password.
QString distributionText(const QByteArray& inner, const QString& stamp = QStringLiteral("003911221100"),
                         const QString& password = server::builtInDistributionPassword())
{
    const QByteArray layer = crypto::encryptForDistribution(inner, password);
    return QStringLiteral("qndd\r") + stamp + QStringLiteral("\r") + QString::fromLatin1(layer);
}

QString serverCopy(const QByteArray& dataText, const QString& stamp = QStringLiteral("003911221100"),
                   const QString& password = server::builtInDistributionPassword())
{
    return distributionText(crypto::encryptPreferences(dataText, false), stamp, password);
}

class RestoreTest : public DataReplyTest {
protected:
    void SetUp() override
    {
        DataReplyTest::SetUp();
        state().isQNServerRestoreMode = true;
        neighbours->folderExisted = false;
        neighbours->queue.clear();
        window().DoneButton->setCaption(QStringLiteral("Quit"));
    }
    static server::QNServerDialog& window() { return server::qnServerDialogInstance(); }
    fw::FolderItem dataFile() const { return neighbours->dataFolder.child(QStringLiteral("Prefs.txt")); }
};

TEST_F(RestoreTest, TheServersCopyBecomesTheDataFileAndRestoreModeEnds)
{
    const QByteArray text = "<Version>3.0</Version>\r<Service>Bank</Service>\r";
    server::handleQNSReadReply(server::qnServerChannel().request(), reply(serverCopy(text)),
                               QStringLiteral("ReadSuccess"));

    EXPECT_EQ(store::readDataFile(dataFile()), text);
    bool ok = false;
    EXPECT_TRUE(dataFile().readAll(&ok).endsWith('\r'));
    EXPECT_EQ(window().DoneButton->caption(), QStringLiteral("Done"));
    EXPECT_EQ(window().StatusLabel->text(), QStringLiteral("Status: User data restored from QN Server"));
    EXPECT_TRUE(neighbours->folderExisted);
    EXPECT_FALSE(state().isQNServerRestoreMode);
    EXPECT_TRUE(neighbours->imports.isEmpty());
    EXPECT_TRUE(neighbours->queue.isEmpty());

    // A later download of the same run merges instead of writing over the
    // file behind the loaded data.
    const QString later = serverCopy("<Version>3.0</Version>\r");
    server::handleQNSReadReply(server::qnServerChannel().request(), reply(later), QStringLiteral("ReadSuccess"));
    EXPECT_EQ(store::readDataFile(dataFile()), text);
    EXPECT_EQ(neighbours->imports, QStringList { QStringLiteral("QNServer: ") + later });
    EXPECT_EQ(neighbours->queue, QStringList { kUpload });
}

TEST_F(RestoreTest, ACopyNotInTheDistributionFormWritesNothing)
{
    const QByteArray text = "<Version>3.0</Version>\r";
    const QString good = serverCopy(text);
    struct Case {
        const char* what;
        QString data;
    };
    const Case cases[] = {
        { "stamp of 11 characters", serverCopy(text, QStringLiteral("00391122110")) },
        { "stamp of 13 characters", serverCopy(text, QStringLiteral("0039112211000")) },
        { "stamp with a non-digit", serverCopy(text, QStringLiteral("00391122110x")) },
        { "no stamp line", QStringLiteral("qndd\r003911221100") },
        { "no marker", good.mid(5) },
        { "marker without its CR", QStringLiteral("qndd ") + good.mid(5) },
        { "another password", serverCopy(text, QStringLiteral("003911221100"), QStringLiteral("0123456789ab")) },
        { "empty inner layer", distributionText(QByteArray()) },
        { "inner layer of no data text", serverCopy(QByteArray()) },
        { "layer that is not Base64 of a cipher", QStringLiteral("qndd\r003911221100\r!!!!\r") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window().DoneButton->setCaption(QStringLiteral("Quit"));
        window().StatusLabel->setText(QString());
        server::handleQNSReadReply(server::qnServerChannel().request(), reply(c.data), QStringLiteral("ReadSuccess"));
        EXPECT_FALSE(dataFile().exists());
        EXPECT_EQ(window().DoneButton->caption(), QStringLiteral("Quit"));
        EXPECT_EQ(window().StatusLabel->text(),
                  QStringLiteral("Status: User data could not be restored from QN Server"));
        EXPECT_TRUE(state().isQNServerRestoreMode);
        EXPECT_FALSE(neighbours->folderExisted);
        EXPECT_TRUE(neighbours->imports.isEmpty());
    }
}

TEST_F(RestoreTest, AFailedRestoreLeavesAnExistingFileAsItWas)
{
    ASSERT_TRUE(fw::atomicReplace(dataFile(), "older file\r"));
    server::handleQNSReadReply(server::qnServerChannel().request(),
                               reply(serverCopy("x", QStringLiteral("12345678901"))), QStringLiteral("ReadSuccess"));
    bool ok = false;
    EXPECT_EQ(dataFile().readAll(&ok), QByteArray("older file\r"));
}

} // namespace
} // namespace servertest
