#include "framework/ui/url_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>

#include "framework/loop/dispatch.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"

namespace fw {
namespace {

// How long a failure of the launcher counts as its answer. The generic
// launcher waits for the browser it started, so an end later than this is
// the browser's own, long after the address was opened.
constexpr qint64 kAnswerMs = 10000;

const QChar kCR(13);

// Tells the user that nothing opened `what`, and why.
void tellNotOpened(const QString& what, const QString& why)
{
    MessageBoxRequest box;
    box.text = QStringLiteral("This could not be opened:") + kCR + kCR
               + QString(what).replace(QStringLiteral("&"), QStringLiteral("&&")) + kCR + kCR + why;
    askUser(box);
}

// Hands each address to the desktop's launcher (xdg-open), which gives it
// to the user's browser, mail program or file viewer. Where the launcher is
// missing Qt's own search for a browser is tried; when neither opens the
// address, or the launcher ends with a failure, the user is told in a
// message.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(QString launcher)
        : launcher_(std::move(launcher))
    {
    }

    bool openUrl(const QUrl& url) override { return open(url, url.toString()); }
    bool openFile(const QString& path) override { return open(QUrl::fromLocalFile(path), path); }

private:
    bool open(const QUrl& url, const QString& shown)
    {
        if (launch(url, shown))
            return true;
        if (QDesktopServices::openUrl(url))
            return true;
        tellNotOpened(shown,
                      QStringLiteral("No program on this computer opens it: \"%1\", which hands addresses to the "
                                     "desktop's browser and viewers, is not installed.")
                          .arg(launcher_));
        return false;
    }

    // Starts the launcher and watches for its answer; false when it cannot
    // be started at all.
    bool launch(const QUrl& url, const QString& shown)
    {
        auto* process = new QProcess(QCoreApplication::instance());
        // No pipes: the program the launcher starts outlives this one and
        // must not write into a closed pipe.
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(launcher_, { QString::fromUtf8(url.toEncoded()) });
        if (!process->waitForStarted()) {
            process->deleteLater();
            return false;
        }
        QElapsedTimer started;
        started.start();
        const QString launcher = launcher_;
        QObject::connect(process, &QProcess::finished, process,
                         [process, started, shown, launcher](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((code == 0 && status == QProcess::NormalExit) || started.elapsed() > kAnswerMs)
                                 return;
                             dispatch(QStringLiteral("UrlOpener.finished"), [&] {
                                 tellNotOpened(shown, QStringLiteral("No program on this computer would open it "
                                                                     "(\"%1\" ended with error %2).")
                                                          .arg(launcher)
                                                          .arg(status == QProcess::NormalExit ? code : -1));
                             });
                         });
        return true;
    }

    QString launcher_;
};

} // namespace

bool opensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
               || scheme == QLatin1String("mailto"));
}

bool userConfirmsAddress(const QString& address, const QString& lineEnd)
{
    const QString& br = lineEnd;
    MessageBoxRequest question;
    question.text = QStringLiteral("Open this address?") + br + br + address + br + br
                    + QStringLiteral("It is not a web or mail address, so it may start another program.");
    question.buttons = { QStringLiteral("Cancel"), QStringLiteral("Open") };
    return askUser(question) == 1;
}

std::shared_ptr<UrlOpener> makeProductionUrlOpener(const QString& launcher)
{
    return std::make_shared<DesktopUrlOpener>(launcher);
}

} // namespace fw
