// Fuzz target: the central server's answer to each command, through the
// socket's page handler into the command's reply handler (ping, validate,
// login, read data, write data). The first byte chooses the command the
// reply names (or lets the text name its own), the client's state (a
// Connect pending, restore mode, news asked for, a data file already in the
// folder) and the HTTP status; the rest is the reply's tagged text, sealed
// with the command envelope as the server seals it. A read reply's data
// goes through the job engine's own distribution import.
//
// Whatever the reply: the request ends; the job queue loses at most the
// request's own entry; a stored sync period is only ever replaced by a
// valid one; and the data file is either left byte for byte as it was or
// replaced by a file that opens as a data file, restore mode ending with it.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "distribution/job_list.h"
#include "fuzz_checks.h"
#include "fuzz_seeds.h"
#include "server/command_envelope.h"
#include "server/links.h"
#include "server/reply_handling.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "store/data_file.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "transfer/job_queue.h"
#include "transfer/server_links.h"
#include "transfer/transfer_state.h"

namespace {

using fuzzcheck::require;

// A data folder of its own, existing since start-up.
class FolderShell : public server::ShellLink {
public:
    explicit FolderShell(const QString& path)
        : folder_(path)
    {
    }
    void setCustomQuitImmediately() override {}
    fw::FolderItem prefFolder() const override { return folder_; }
    bool dataFolderExisted() const override { return true; }
    void setDataFolderExisted() override {}
    void writeMonitorMessage(const QString&) override {}

private:
    fw::FolderItem folder_;
};

// The order of the choice's low three bits; 5 to 7 add no name.
const char* const kCommandNames[] = { "QNPing", "QNServerValidate", "QNUserLogin", "QNReadData", "QNWriteData" };
const int kCommandCodes[] = { server::kQNSPing, server::kQNSValidate, server::kQNSUserLogin, server::kQNSReadData,
                              server::kQNSWriteData };

// The entry of the download job whose request the reply answers, and one
// queued behind it.
const QString kOwnEntry = QStringLiteral("Import XXXQNServerSyncDownloadXXX");
const QString kNextEntry = QStringLiteral("Export XXXQNServerSyncUploadXXX");

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The client as it stands when the reply comes: registered with the server
// the seeds name, a download request in flight for the queue's head.
void prepareClient(uint8_t choice, const QTemporaryDir& dir)
{
    testenv::resetCoreFakes();
    store::resetState();
    server::resetState();
    transfer::resetState();
    distribution::resetJobs();
    server::links().shell = std::make_shared<FolderShell>(dir.path());
    server::links().jobs = transfer::jobsForServer();

    store::StoreState& st = store::state();
    st.MasterPassword = fuzzseeds::masterPassword();
    st.DistributionPassword = fuzzseeds::masterPassword();

    server::ServerState& s = server::state();
    s.QNServerSettingsFile = fw::FolderItem(dir.filePath(QStringLiteral("QNServer.txt")));
    s.QNServerOrganisation = QStringLiteral("Fuzz Organisation");
    s.QNServerIPAddress = QStringLiteral("127.0.0.1:11400");
    s.QNServerComputerName = QStringLiteral("qns-fuzz");
    s.QNServerComputerSignature = QStringLiteral("5d41402abc4b2a76b9719d911017c592");
    s.QNServerNextSyncPeriod = QStringLiteral("2");
    s.isQNServerRestoreMode = (choice & 16) != 0;
    s.isRequestInFlight = true;

    // The request the reply answers: the command the reply names (a read
    // for the choices that name none), a job's with the queue's head as its
    // entry, the user's Connect or the news request as the choice says.
    transfer::jobQueue().DistributionJobQueue = { kOwnEntry, kNextEntry };
    server::QNSRequestContext& request = server::qnServerChannel().request();
    request = {};
    request.code = choice % 8 < 5 ? kCommandCodes[choice % 8] : server::kQNSReadData;
    request.commandName = server::qnsCommandName(request.code);
    request.address = s.QNServerIPAddress;
    request.asker = server::QNSAsker::Job;
    request.jobName = QStringLiteral("XXXQNServerSyncDownloadXXX");
    request.jobType = QStringLiteral("Import");
    request.jobPassword = fuzzseeds::masterPassword();
    request.isConnect = (choice & 8) != 0;
    request.showsNews = (choice & 32) != 0;
    request.queueEntry = kOwnEntry;
    request.open = true;
    s.currentQNSCommandName = request.commandName;

    QFile::remove(dir.filePath(QStringLiteral("Prefs.txt")));
    if (choice & 64) {
        QFile file(dir.filePath(QStringLiteral("Prefs.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write("the user's own data file\r");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        // The channel's socket is a Qt object: the replay program has its
        // application object, libFuzzer's needs one.
        static int argc = 1;
        static char name[] = "fuzz_server_commands";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        testenv::installCoreFakes();
        return true;
    }();
    (void)prepared;
    static QTemporaryDir dir;
    if (size == 0 || !dir.isValid())
        return 0;
    const uint8_t choice = data[0];
    prepareClient(choice, dir);
    const QString prefsPath = dir.filePath(QStringLiteral("Prefs.txt"));
    const QByteArray before = fileContent(prefsPath);
    const QString periodBefore = server::state().QNServerNextSyncPeriod;

    QString reply;
    if (choice % 8 < 5)
        reply = server::taggedElement(QStringLiteral("QNSCmdReply"), QLatin1String(kCommandNames[choice % 8]));
    reply += QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QByteArray page = "<html><Data>" + server::encryptQNSCommand(reply).toLatin1() + "</Data></html>";
    server::QNServerSocket_PageReceived(server::qnServerChannel().QNServerSocket(), QString(),
                                        (choice & 128) ? 404 : 200, {}, page);

    const server::ServerState& s = server::state();
    require(!s.isRequestInFlight, "every reply ends the request");
    const fw::Array<QString>& queue = transfer::jobQueue().DistributionJobQueue;
    require(queue.count() >= 1 && queue.at(queue.at(0) == kOwnEntry ? 1 : 0) == kNextEntry,
            "the queue loses at most the request's own entry");
    require(s.QNServerNextSyncPeriod == periodBefore || server::isSyncPeriodText(s.QNServerNextSyncPeriod),
            "only a valid sync period replaces the stored one");
    const QByteArray after = fileContent(prefsPath);
    if (after != before) {
        require(!store::readDataFile(fw::FolderItem(prefsPath)).isEmpty(), "a restored data file opens");
        require(!s.isQNServerRestoreMode, "restore mode ends once the data file is restored");
    }
    return 0;
}
