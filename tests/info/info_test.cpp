/*
 * Gives the news tests their footing: a fixture that starts from reset state with its news file in
 * a temporary folder, and a handle on a Python peer run as a child process. Test and peer talk
 * through files in the handle's own folder: the control file carries answers to the peer, the
 * request log brings back what it received.
 */
#include "info_test.h"

#include <QFile>
#include <QJsonDocument>

#include "app/ui/app_state.h"
#include "info/ui/message_windows.h"
#include "server/server_state.h"
#include "store/store_state.h"
#include "support/loopback_peer.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

namespace infotest {

void InfoTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    testenv::destroyAllWindows();
    info::resetState();
    store::resetState();
    server::resetState();
    transfer::resetState();
    // Comes after info::resetState, so that the reset cannot undo the redirection to the temporary
    // folder.
    info::state().NewsFile = newsFile();
}

void InfoTest::TearDown()
{
    testenv::destroyAllWindows();
    // SetUp does not reset the app state, so a value such as UserManualFile set by one test has to
    // be dropped here.
    app::resetState();
    info::resetState();
    store::resetState();
    server::resetState();
    transfer::resetState();
}

fw::FolderItem InfoTest::newsFile() const
{
    return fw::FolderItem(dir_.filePath(QStringLiteral("News.txt")));
}

QString InfoTest::storedNews() const
{
    QFile f(dir_.filePath(QStringLiteral("News.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void InfoTest::storeNews(const QString& text) const
{
    QFile f(dir_.filePath(QStringLiteral("News.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Also runs for an object that was never started, as when only file() is used.
NewsPeer::~NewsPeer()
{
    testenv::stopLoopbackPeer(process_);
}

bool NewsPeer::start()
{
    // An empty control document exists before the peer can get its first request.
    control(QJsonObject());
    QString why;
    // Port 0 lets the system pick a free port; the number actually bound comes back here, and
    // host() is useful only after that.
    port_ = testenv::startLoopbackPeer(process_,
                                       { QStringLiteral(QUENDREL_PEERS_DIR "/news_peer.py"), QStringLiteral("--port"),
                                         QStringLiteral("0"), QStringLiteral("--control-file"),
                                         dir_.filePath(QStringLiteral("control.json")), QStringLiteral("--log"),
                                         dir_.filePath(QStringLiteral("requests.jsonl")),
                                         QStringLiteral("--idle-timeout"), QStringLiteral("300") },
                                       &why);
    EXPECT_GT(port_, 0) << why.toStdString();
    return port_ > 0;
}

QString NewsPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void NewsPeer::control(const QJsonObject& doc)
{
    // Written whole and renamed, so the peer never reads half a file.
    const QString path = dir_.filePath(QStringLiteral("control.json"));
    QFile f(path + QStringLiteral(".new"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(doc).toJson());
    // Closing flushes the buffered text, so the rename exposes the complete document.
    f.close();
    // QFile::rename does not replace an existing file.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
}

QList<QJsonObject> NewsPeer::requests() const
{
    QList<QJsonObject> out;
    QFile f(dir_.filePath(QStringLiteral("requests.jsonl")));
    // No log yet counts as no requests.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Each line is one JSON object; "{}\n{}\n" splits into three pieces, and the empty last one is
    // skipped.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    return out;
}

// Runs the script separately in write mode, so start() is not needed; kind only selects which
// written file is returned.
QString NewsPeer::file(const QString& kind, const QString& news) const
{
    const QString folder = dir_.filePath(QStringLiteral("files"));
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 { QStringLiteral(QUENDREL_PEERS_DIR "/news_peer.py"), QStringLiteral("--write"), folder,
                   QStringLiteral("--news"), news });
    EXPECT_TRUE(writer.waitForFinished(60000));
    QFile f(folder + QLatin1Char('/') + kind + QStringLiteral(".txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

} // namespace infotest
