/*
 * Runs the central-server client in tests, either against recording neighbours alone or against a
 * real TLS peer process on 127.0.0.1. ServerTest rebuilds the client's module state, windows and
 * channel around each test, and LoopbackServerTest adds one QnsPeer shared by the suite. The peer
 * is steered through HTTPS control requests and observed through the JSON-lines log it writes,
 * which is read back from disk. Client state is global to the process, so the teardown and rebuild
 * order in the fixtures matters.
 */
#include "server_test_support.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include "framework/net/tls.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/ui/monitor_dialog.h"
#include "store/store_state.h"
#include "support/loopback_peer.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace servertest {

QnsPeer::QnsPeer() = default;

QnsPeer::~QnsPeer()
{
    stop();
}

bool QnsPeer::start(const QStringList& extraArgs)
{
    // Port 0 leaves the choice of a free port to the system; the port really in use comes back
    // from startLoopbackPeer, which is why address() and control() are only meaningful after a
    // successful start.
    QStringList args { QStringLiteral(QUENDREL_PEERS_DIR "/qns_server.py"),
                       QStringLiteral("--port"),
                       QStringLiteral("0"),
                       QStringLiteral("--cert"),
                       certPath(),
                       QStringLiteral("--log"),
                       dir_.filePath(QStringLiteral("requests.jsonl")),
                       QStringLiteral("--idle-timeout"),
                       QStringLiteral("300") };
    args += extraArgs;
    QString why;
    port_ = testenv::startLoopbackPeer(process_, args, &why);
    if (port_ == 0)
        ADD_FAILURE() << "the loopback central server: " << why.toStdString();
    return port_ > 0;
}

void QnsPeer::stop()
{
    testenv::stopLoopbackPeer(process_);
}

// Blocks the caller by spinning a local event loop until the reply finishes or 10 seconds pass. An
// empty document is sent as a GET, so it cannot be used to post an empty object.
QJsonObject QnsPeer::control(const QJsonObject& doc)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/control").arg(port_)));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // The peer's certificate is the only CA accepted for this request, and the default
    // configuration stays untouched, so control calls work without the trust setting the client
    // under test needs.
    tls.setCaCertificates(QSslCertificate::fromPath(certPath(), QSsl::Pem));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply =
        doc.isEmpty() ? manager.get(request) : manager.post(request, QJsonDocument(doc).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // After a timeout the reply has no error yet, so isFinished() is what tells an unanswered
    // request from a good one.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!ok) {
        ADD_FAILURE() << "control request failed: " << body.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(body).object();
}

void QnsPeer::reset()
{
    control(QJsonObject { { QStringLiteral("reset"), true },
                          { QStringLiteral("forget_users"), true },
                          { QStringLiteral("organization"), QStringLiteral("Quendrel Test Organisation") },
                          { QStringLiteral("server_address"), QStringLiteral("127.0.0.1") },
                          { QStringLiteral("computer_name"), QStringLiteral("qns-loopback") },
                          { QStringLiteral("sync_period"), QStringLiteral("2") },
                          { QStringLiteral("sync_offset"), QStringLiteral("0") },
                          { QStringLiteral("news"), QString() } });
}

QList<QJsonObject> QnsPeer::requests() const
{
    QList<QJsonObject> found;
    QFile log(dir_.filePath(QStringLiteral("requests.jsonl")));
    if (!log.open(QIODevice::ReadOnly))
        return found;
    // The piece after the last newline is empty; it parses to an empty object whose kind is an
    // empty string, so it drops out here like other records.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value(QStringLiteral("kind")).toString() == QLatin1String("request"))
            found.append(record);
    }
    return found;
}

void ServerTest::SetUp()
{
    ASSERT_TRUE(dataDir.isValid());
    testenv::destroyAllWindows();
    server::destroyQNServerChannel();
    server::resetState();
    store::resetState();
    neighbours = std::make_shared<RecordingNeighbours>();
    neighbours->dataFolder = fw::FolderItem(dataDir.path());
    server::Links& links = server::links();
    links.shell = neighbours;
    links.jobs = neighbours;
    links.otherWindows = neighbours;
    // The job engine's way to the client is the program's own.
    transfer::links().server = transfer::serverForJobs();
    server::configureQNServerSocket();
    server::state().QNServerSettingsFile = neighbours->dataFolder.child(QStringLiteral("QNServer.txt"));
}

void ServerTest::TearDown()
{
    testenv::destroyAllWindows();
    server::destroyQNServerChannel();
    testenv::resetLinks();
    server::resetState();
    testenv::drainEvents();
}

void ServerTest::restartClient()
{
    // Copied before resetState() so that the restarted client can be pointed at the same settings
    // file.
    const fw::FolderItem file = server::state().QNServerSettingsFile;
    testenv::destroyAllWindows();
    server::destroyQNServerChannel();
    testenv::drainEvents();
    server::resetState();
    server::state().QNServerSettingsFile = file;
    neighbours->monitorLines.clear();
    server::configureQNServerSocket();
}

void ServerTest::showTrafficMonitor()
{
    server::qnServerMonitorDialogInstance().show();
}

QStringList ServerTest::trafficLines() const
{
    QString text = server::qnServerMonitorDialogInstance().MsgField->text();
    // Each line ends with a CR, so "a", CR, "b", CR would split into three pieces, the last one
    // empty, without this chop.
    if (text.endsWith(QChar(13)))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QChar(13));
}

bool ServerTest::waitForAnswer(int ms)
{
    // Watches only the in-flight flag: true means the request ended, not that it succeeded.
    return testenv::waitUntil([] { return !server::state().isRequestInFlight; }, ms);
}

QnsPeer* LoopbackServerTest::peer = nullptr;

void LoopbackServerTest::SetUpTestSuite()
{
    peer = new QnsPeer;
    if (!peer->start()) {
        // A null peer makes the assertion in SetUp fail each test of the suite before its body
        // runs.
        delete peer;
        peer = nullptr;
    }
}

void LoopbackServerTest::TearDownTestSuite()
{
    delete peer;
    peer = nullptr;
}

void LoopbackServerTest::SetUp()
{
    ServerTest::SetUp();
    ASSERT_NE(peer, nullptr);
    peer->reset();
    trust.emplace(fw::kCaFileVariable, peer->certPath().toUtf8());
    // Counted after the reset, as an index into the whole log: with 7 records here and 2 more made
    // by the test, newRequests() returns mid(7), the last 2.
    requestsBefore = int(peer->requests().size());
}

void LoopbackServerTest::TearDown()
{
    // Ends the override before the base teardown; when SetUp stopped at the null peer the optional
    // is empty and this does nothing.
    trust.reset();
    ServerTest::TearDown();
}

QList<QJsonObject> LoopbackServerTest::newRequests() const
{
    return peer->requests().mid(requestsBefore);
}

QStringList taggedFieldNames(const QString& text)
{
    QStringList names;
    for (const QString& line : text.split(QChar(13), Qt::SkipEmptyParts)) {
        // Lines of a multi-line value (QNData) and its closing tag are not
        // elements of their own.
        if (!line.startsWith(u'<') || line.startsWith(QStringLiteral("</")))
            continue;
        // For "<Name>x" the closing bracket is at 5, so 4 characters from position 1 give "Name".
        names.append(line.mid(1, line.indexOf(u'>') - 1));
    }
    return names;
}

} // namespace servertest
