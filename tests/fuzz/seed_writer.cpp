// Writes the seeds of the fuzz targets that need the program's own writers:
// the data file opened by recovery answers (fuzz_data_file) and a reply to
// each central-server command (fuzz_server_commands). make_seeds.py runs it
// with the corpus folder:
//   fuzz_seed_writer tests/fuzz/corpus
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <utility>

#include "framework/text/encoding.h"
#include "fuzz_seeds.h"
#include "server/command_envelope.h"
#include "server/tagged_text.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

using Fields = QList<std::pair<QString, QString>>;

bool writeSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

store::ServiceRecordClass service(const QString& name, const QString& category, const QString& notes,
                                  const QString& updateTime)
{
    store::ServiceRecordClass r;
    r.ServiceName = name;
    r.ServiceType = QStringLiteral("Web");
    r.ServiceUsername = QStringLiteral("fuzzer");
    r.ServicePassword = name + QStringLiteral("-pw");
    r.ServiceNotes = notes;
    r.ServiceCategory = category;
    r.ServiceWebAddress = QStringLiteral("https://example.com/");
    r.ServiceUpdateTime = updateTime;
    r.ServiceLastUseTime = updateTime;
    r.ServiceUseCount = 2;
    return r;
}

// A small account under the seeds' password, with two recovery questions.
QString accountDataText()
{
    store::resetState();
    store::StoreState& s = store::state();
    s.MasterPassword = fuzzseeds::masterPassword();
    s.MasterQuestionArray = { QStringLiteral("First pet"), QStringLiteral("Town of birth") };
    s.MasterAnswerArray = fuzzseeds::recoveryAnswers();
    s.Services.append(service(QStringLiteral("Bank"), QStringLiteral("Money"), QStringLiteral("PIN\tin the safe"),
                              QStringLiteral("3880000000")));
    s.Services.append(service(QStringLiteral("Mail"), QStringLiteral("Web"), QString(), QStringLiteral("3880000100")));
    s.Services.append(
        service(QStringLiteral("Old"), QStringLiteral("Deleted"), QString(), QStringLiteral("-3880000200")));
    return store::buildServiceDataText({}, s.MasterPassword);
}

bool writeDataFileSeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_data_file");
    const QString text = accountDataText();
    const QByteArray file =
        store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(text), false, store::SaveGuard::Always);
    // The clue with its first digit changed: the answers no longer open it.
    QString wrongClue = text;
    const qsizetype clue = wrongClue.indexOf(QStringLiteral("xBinarySettingsx ")) + 17;
    wrongClue[clue] = wrongClue.at(clue) == u'0' ? u'1' : u'0';
    return !file.isEmpty() && writeSeed(folder, QStringLiteral("recovery.txt"), file)
           && writeSeed(folder, QStringLiteral("recovery_text.txt"), fw::utf8Bytes(text))
           && writeSeed(folder, QStringLiteral("recovery_wrong_clue.txt"), fw::utf8Bytes(wrongClue));
}

// The server's copy of the account as a read reply carries it: a
// distribution text under the built-in password whose core block is under
// the master password.
QString serverCopy()
{
    const QString text = accountDataText();
    store::state().DistributionPassword = server::builtInDistributionPassword();
    return fw::markUtf8(
        store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(text), true, store::SaveGuard::Always));
}

bool writeCommandSeeds(const QString& corpus)
{
    // The first byte as the target reads it: the command (0 ping, 1
    // validate, 2 login, 3 read, 4 write, 5 named by the text), then 8
    // Connect pending, 16 restore mode, 32 news asked for, 64 a data file
    // in the folder, 128 HTTP status 404.
    struct Seed {
        const char* name;
        int choice;
        Fields fields;
    };
    const Fields server { { "QNSOrganization", "Fuzz Organisation" },
                          { "QNSIPAddress", "127.0.0.1" },
                          { "QNSComputerName", "qns-fuzz" },
                          { "QNSComputerSignature", "5d41402abc4b2a76b9719d911017c592" },
                          { "QNSNextSyncPeriod", "1.5" },
                          { "QNSNews", "Change your passwords" } };
    const QString copy = serverCopy();
    // clang-format off
    const QList<Seed> seeds {
        { "ping.txt",             0,        { { "QNSStatus", "OK" } } },
        { "validate_connect.txt", 1 | 8,    Fields { { "QNSStatus", "ValidateSuccess" } } + server },
        { "validate_again.txt",   1 | 32,   Fields { { "QNSStatus", "ValidateSuccess" } } + server },
        { "validate_busy.txt",    1,        { { "QNSStatus", "ServerBusy" } } },
        { "login_new.txt",        2,        { { "QNSStatus", "NewRego" }, { "QNSNextSyncOffset", "17" } } },
        { "login_updated.txt",    2,        { { "QNSStatus", "UpdatedRego" }, { "QNSNextSyncOffset", "3" } } },
        { "read_merge.txt",       3,        { { "QNSStatus", "ReadSuccess" }, { "QNSData", copy } } },
        { "read_restore.txt",     3 | 16,   { { "QNSStatus", "ReadSuccess" }, { "QNSData", copy } } },
        { "read_restore_over.txt", 3 | 16 | 64, { { "QNSStatus", "ReadSuccess" }, { "QNSData", copy.left(200) } } },
        { "read_empty.txt",       3,        { { "QNSStatus", "ReadSuccess" }, { "QNSNextSyncPeriod", "x" } } },
        { "write.txt",            4,        { { "QNSStatus", "WriteSuccess" }, { "QNSNextSyncPeriod", "4" } } },
        { "named_by_text.txt",    5,        { { "QNSCmdReply", "QNBogus" }, { "QNSStatus", "OK" } } },
        { "rejected_404.txt",     1 | 128,  { { "QNSStatus", "Error 4" } } },
    };
    // clang-format on
    const QString folder = corpus + QStringLiteral("/fuzz_server_commands");
    for (const Seed& seed : seeds) {
        QString text;
        for (const auto& [tag, value] : seed.fields)
            text += server::taggedElement(tag, value);
        if (!writeSeed(folder, QString::fromLatin1(seed.name), char(seed.choice) + fw::utf8Bytes(text)))
            return false;
    }
    return !copy.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder>\n");
        return 2;
    }
    testenv::installCoreFakes();
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    return writeDataFileSeeds(corpus) && writeCommandSeeds(corpus) ? 0 : 1;
}
