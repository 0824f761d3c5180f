/*
 * Drives the HTTP client against a server inside the test process, over plain TCP and then over
 * TLS with a certificate made on the spot. A test gives the server a handler that writes the
 * answer, attaches an EventLog to a socket, sends a request and waits until the log ends in a page
 * or an error. The checks then compare the logged signals with the requests the server recorded.
 * Body decoding is also tested by itself, without a network. The handler has to be in place before
 * the request goes out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <zlib.h>

#include "framework/net/http_socket.h"
#include "framework/net/sync_get.h"
#include "framework/net/tls.h"
#include "loopback_http.h"
#include "support/ui/fakes_system.h"

using fwtest::HttpRequest;
using fwtest::LoopbackHttpServer;
using testenv::waitUntil;

namespace {

// Everything a socket reported, in order.
struct EventLog {
    QStringList events;
    QByteArray content;
    int status = 0;
    int errorCode = 0;
    fw::HttpHeaders headers;

    // The lambdas hold this pointer and are connected without a context object, so they live as
    // long as the socket does. Declare the log before the socket, as the tests here do, so that it
    // is destroyed after it.
    void attach(fw::HttpSocket& socket)
    {
        QObject::connect(&socket, &fw::HttpSocket::connected, [this] { events << "connected"; });
        QObject::connect(&socket, &fw::HttpSocket::headersReceived,
                         [this](const fw::HttpHeaders&, int s) { events << QString("headers %1").arg(s); });
        QObject::connect(&socket, &fw::HttpSocket::pageReceived,
                         [this](const QString& url, int s, const fw::HttpHeaders& h, const QByteArray& c) {
                             events << QString("page %1 %2").arg(s).arg(QUrl(url).path());
                             status = s;
                             headers = h;
                             content = c;
                         });
        QObject::connect(&socket, &fw::HttpSocket::error, [this](int code) {
            events << QString("error %1").arg(code);
            errorCode = code;
        });
    }
    // Looks at the last event alone. On a log used for a second request it is already true from
    // the first, until the events are cleared or a new one is added.
    bool done() const
    {
        return !events.isEmpty() && (events.last().startsWith("page") || events.last().startsWith("error"));
    }
};

// Sets an environment variable for the scope of one test.
class ScopedEnv {
public:
    // Remembers the old state before changing anything. Whether the variable was set is kept apart
    // from its value, because qgetenv() gives an empty array both for an unset variable and for
    // one set to nothing.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The window bits choose the wrapper that zlib writes: with MAX_WBITS at 15, 31 gives gzip, 15
// gives the zlib format and -15 gives bare deflate data without header or checksum.
QByteArray compress(const QByteArray& data, int windowBits)
{
    z_stream zs {};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the output can take, so the single deflate() call with
    // Z_FINISH has room to end the stream and no loop is needed. The unused tail is cut off below.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

class HttpSocketTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    QString url(const char* path) const { return server.base() + path; }

    LoopbackHttpServer server;
    EventLog log;
};

TEST_F(HttpSocketTest, PostSendsHeadersInOrderAndTheFormBody)
{
    server.handler = [](const HttpRequest&, QTcpSocket* s) { s->write(LoopbackHttpServer::response(200, "OK")); };
    fw::HttpSocket socket;
    log.attach(socket);
    socket.setRequestHeader("X-Zulu", "1");
    socket.setRequestHeader("X-Alpha", "2");
    socket.setRequestHeader("X-Mike", "3");
    socket.setRequestHeader("X-Zulu", "4"); // replaced in place
    // Covers the characters that a form has to encode: + becomes %2B, / becomes %2F, = becomes
    // %3D, a space becomes + and CR LF becomes %0D%0A.
    socket.setFormData({ { "Data", "QmE+/w==" }, { "Note", "a b\r\nc" } });
    // No scheme: plain http.
    socket.post(QString("127.0.0.1:%1/qn/cmd").arg(server.serverPortNumber()));
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));

    EXPECT_EQ(log.events.join(", ").toStdString(), "connected, headers 200, page 200 /qn/cmd");
    EXPECT_EQ(log.content, "OK");
    ASSERT_EQ(server.requests.size(), 1);
    const HttpRequest& r = server.requests.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/qn/cmd");
    EXPECT_EQ(r.body, "Data=QmE%2B%2Fw%3D%3D&Note=a+b%0D%0Ac");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("X-Zulu"), "4");
    // The client sends headers of its own as well, such as Content-Type, so the order is compared
    // among the X- names alone. X-Zulu stays first although it was set again last.
    QList<QByteArray> ours;
    for (const auto& [name, value] : r.headers) {
        if (name.startsWith("X-"))
            ours << name;
    }
    EXPECT_EQ(ours, QList<QByteArray>({ "X-Zulu", "X-Alpha", "X-Mike" }));
}

TEST_F(HttpSocketTest, CompressedBodiesAreInflated)
{
    const QByteArray page = QByteArray("<title>Inflated</title> ").repeated(200);
    const struct {
        QByteArray coding;
        QByteArray body;
    } cases[] = {
        // clang-format off
        { "gzip", compress(page, 16 + MAX_WBITS) },
        { "deflate", compress(page, MAX_WBITS) },
        { "deflate", compress(page, -MAX_WBITS) }, // raw deflate, as some servers send it
        { "identity", page },
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coding.toStdString());
        // Refers to the case of this round and is replaced in the next. The request must offer
        // gzip whatever coding the answer uses.
        server.handler = [&](const HttpRequest& r, QTcpSocket* s) {
            EXPECT_TRUE(r.header("Accept-Encoding").contains("gzip"));
            s->write(LoopbackHttpServer::response(200, c.body, { { "Content-Encoding", c.coding } }));
        };
        EventLog one;
        fw::HttpSocket socket;
        one.attach(socket);
        socket.get(url("/page"));
        ASSERT_TRUE(waitUntil([&] { return one.done(); }));
        EXPECT_EQ(one.status, 200);
        EXPECT_EQ(one.content, page);
    }
}

TEST_F(HttpSocketTest, ErrorStatusIsAPageAndBrokenCompressionAnError)
{
    server.handler = [](const HttpRequest& r, QTcpSocket* s) {
        if (r.path == "/missing")
            s->write(LoopbackHttpServer::response(404, "nothing here"));
        else
            s->write(LoopbackHttpServer::response(200, "not gzip at all", { { "Content-Encoding", "gzip" } }));
    };
    fw::HttpSocket socket;
    log.attach(socket);
    socket.get(url("/missing"));
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.events.last().toStdString(), "page 404 /missing");
    EXPECT_EQ(log.content, "nothing here");

    socket.get(url("/broken"));
    // done() would still be true from the /missing page, so this waits for the error itself.
    ASSERT_TRUE(waitUntil([&] { return log.events.last().startsWith("error"); }));
    EXPECT_EQ(log.errorCode, fw::kHttpOtherBase + int(QNetworkReply::ProtocolFailure));
}

// A body bounded as sent and once inflated: a few hundred compressed bytes
// must not become gigabytes. Here with a limit of 64 KiB.
TEST(DecodeContent, InflatesWithinTheLimitAndRefusesPastItOrStackedDeep)
{
    constexpr qint64 limit = 64 * 1024;
    const QByteArray page = QByteArray("<title>T</title> ").repeated(100);
    // 65,537 zero bytes, one more than the limit, shrink to far less than the limit as sent, so a
    // check of the sent size alone would let them pass.
    const QByteArray bomb = compress(QByteArray(limit + 1, '\0'), 16 + MAX_WBITS);
    // The codings nest: the page is compressed once, and the result again, so decoding has to peel
    // off two layers. The table below accepts two gzip layers and refuses three, while an identity
    // entry between them does not count as a layer.
    const QByteArray twice = compress(compress(page, 16 + MAX_WBITS), 16 + MAX_WBITS);
    const QByteArray thrice = compress(twice, 16 + MAX_WBITS);
    const struct {
        const char* name;
        QByteArray coding;
        QByteArray body;
        bool decoded;
    } cases[] = {
        // clang-format off
        { "within the limit", "gzip", compress(QByteArray(limit, 'a'), 16 + MAX_WBITS), true },
        { "one byte past it once inflated", "gzip", bomb, false },
        { "past it as sent", "identity", QByteArray(limit + 1, 'a'), false },
        { "two stacked codings", "gzip, gzip", twice, true },
        { "three stacked codings", "gzip, gzip, gzip", thrice, false },
        { "three with identity between", "gzip, identity, gzip", twice, true },
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray body = c.body;
        EXPECT_EQ(fw::decodeContent(c.coding, body, limit), c.decoded);
        if (c.decoded) {
            EXPECT_LE(body.size(), limit);
        }
    }
    QByteArray body = twice;
    ASSERT_TRUE(fw::decodeContent("gzip, gzip", body, limit));
    EXPECT_EQ(body, page);
}

TEST_F(HttpSocketTest, AReplyPastTheBodyLimitIsAFailedRequestAndSyncGetGivesNothing)
{
    // One setting serves both the socket and syncGet(), which are given no limit themselves. The
    // last line puts the default back so that later tests in this process see it.
    fw::setHttpBodyLimit(64 * 1024);
    const QByteArray bomb = compress(QByteArray(64 * 1024 + 1, '\0'), 16 + MAX_WBITS);
    server.handler = [&](const HttpRequest& r, QTcpSocket* s) {
        if (r.path == "/bomb")
            s->write(LoopbackHttpServer::response(200, bomb, { { "Content-Encoding", "gzip" } }));
        else
            s->write(LoopbackHttpServer::response(200, QByteArray(200 * 1024, 'a')));
    };
    for (const char* path : { "/bomb", "/long" }) {
        SCOPED_TRACE(path);
        EventLog one;
        fw::HttpSocket socket;
        one.attach(socket);
        socket.get(url(path));
        ASSERT_TRUE(waitUntil([&] { return one.done(); }));
        EXPECT_EQ(one.errorCode, fw::kHttpOtherBase + int(QNetworkReply::ProtocolFailure));
        EXPECT_TRUE(one.content.isEmpty());
        EXPECT_TRUE(fw::syncGet(url(path)).isEmpty());
    }
    fw::setHttpBodyLimit(fw::kDefaultHttpBodyLimit);
}

TEST_F(HttpSocketTest, RefusedConnectionGives103)
{
    // The address is taken while the server still listens, since it is built from the server's
    // base().
    const QString address = url("/x");
    server.close(); // nobody listens on that port any more
    fw::HttpSocket socket;
    log.attach(socket);
    socket.post(address);
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.events.join(", ").toStdString(), "error 103");
}

TEST_F(HttpSocketTest, PeerClosingMidReplyGives102)
{
    server.handler = [](const HttpRequest&, QTcpSocket* s) {
        // The header promises 1000 bytes and 13 follow before the server hangs up, so the client
        // can tell that the reply is cut short.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a little");
        s->flush();
        s->disconnectFromHost();
    };
    fw::HttpSocket socket;
    log.attach(socket);
    socket.post(url("/cut"));
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.events.last().toStdString(), "error 102");
}

TEST_F(HttpSocketTest, NewRequestAndCloseDropTheRunningOne)
{
    // The server holds back every answer until the test releases it.
    QList<std::pair<QByteArray, QPointer<QTcpSocket>>> held;
    // The guarded pointer turns null when its socket is deleted, which can happen once the client
    // drops the connection; release() then skips that entry.
    server.handler = [&](const HttpRequest& r, QTcpSocket* s) { held.append({ r.path, s }); };
    auto release = [&] {
        for (auto& [path, s] : held) {
            if (s)
                s->write(LoopbackHttpServer::response(200, "answer " + path));
        }
        held.clear();
    };

    fw::HttpSocket socket;
    log.attach(socket);
    socket.post(url("/first"));
    // /first has to reach the server before it is replaced, or there would be no running request
    // to abandon.
    ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
    socket.post(url("/second")); // abandons /first
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 2; }));
    // Answers whichever held connections still exist, /first included, so a late answer to the
    // abandoned request would show up in the log.
    release();
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.content, "answer /second");

    log.events.clear();
    socket.post(url("/third"));
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 3; }));
    socket.close();
    release();
    // A later request on the same socket is the only thing reported.
    socket.get(url("/fourth"));
    ASSERT_TRUE(waitUntil([&] { return !held.isEmpty(); }));
    release();
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.events.join(", ").toStdString(), "connected, headers 200, page 200 /fourth");
}

TEST_F(HttpSocketTest, SyncGetGivesTheBodyOrNothing)
{
    server.handler = [](const HttpRequest&, QTcpSocket* s) {
        s->write(LoopbackHttpServer::response(200, "<title>T</title>"));
    };
    EXPECT_EQ(fw::syncGet(url("/page")), "<title>T</title>");
    const QString address = url("/page");
    server.close();
    EXPECT_TRUE(fw::syncGet(address, 5000).isEmpty());
}

// TLS against a loopback server whose self-signed certificate is trusted only
// through QUENDREL_CA_FILE.
class HttpsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString key = dir->filePath("key.pem");
        const QString cert = dir->filePath("cert.pem");
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so SetUp() can read it directly. The address
        // is also given as an IP entry in subjectAltName, the place where TLS clients look for an
        // address they connect to.
        openssl.start("openssl", { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                                   "-addext", "subjectAltName=IP:127.0.0.1" });
        made = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        // Comes first, so a Qt without TLS skips the tests even where openssl could not make the
        // files.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "Qt has no TLS backend here";
        ASSERT_TRUE(made) << "openssl req failed";
        QFile certFile(dir->filePath("cert.pem"));
        QFile keyFile(dir->filePath("key.pem"));
        ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        server.useTls(QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        server.handler = [](const HttpRequest&, QTcpSocket* s) {
            s->write(LoopbackHttpServer::response(200, "secret page"));
        };
        ASSERT_TRUE(server.start());
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline bool made = false;
    LoopbackHttpServer server;
    EventLog log;
};

TEST_F(HttpsTest, TrustedThroughTheCaFile)
{
    ScopedEnv ca(fw::kCaFileVariable, dir->filePath("cert.pem").toUtf8());
    fw::HttpSocket socket(true);
    log.attach(socket);
    // A secure socket takes a bare address as https.
    socket.post(QString("127.0.0.1:%1/secure").arg(server.serverPortNumber()));
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    EXPECT_EQ(log.events.join(", ").toStdString(), "connected, headers 200, page 200 /secure");
    EXPECT_EQ(log.content, "secret page");
    EXPECT_TRUE(socket.lastSslError().isEmpty());
    EXPECT_EQ(fw::syncGet(server.base() + "/sync"), "secret page");
}

TEST_F(HttpsTest, UntrustedCertificateFailsWith22AndAReason)
{
    // The null array unsets the variable, so a value from the surrounding environment cannot make
    // the certificate trusted.
    ScopedEnv ca(fw::kCaFileVariable, QByteArray());
    fw::HttpSocket socket(true);
    log.attach(socket);
    socket.post(server.base() + "/secure");
    ASSERT_TRUE(waitUntil([&] { return log.done(); }));
    // No "connected" comes before the error: a peer that fails the certificate check is not
    // reported as connected.
    EXPECT_EQ(log.events.join(", ").toStdString(), "error 22");
    EXPECT_TRUE(socket.lastSslError().contains("self", Qt::CaseInsensitive)
                || socket.lastSslError().contains("certificate", Qt::CaseInsensitive))
        << socket.lastSslError().toStdString();
    EXPECT_TRUE(server.requests.isEmpty()); // nothing was sent to the untrusted peer
    EXPECT_TRUE(fw::syncGet(server.base() + "/sync", 5000).isEmpty());
}

} // namespace
