/*
 * Checks five unrelated pieces of the system layer: the lock that admits one copy of a program,
 * the answers about machine and user, the opener for addresses and files, the clipboard and the
 * drop target. The tests work on the production objects, with temporary directories, generated
 * scripts and hand-made events in place of the outside world. The message box is the exception: a
 * shared fake collects its texts, so the test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "framework/system/single_instance.h"
#include "framework/system/system_info.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/drop.h"
#include "framework/ui/url_opener.h"
#include "fw_ui/ui_helpers.h"
#include "support/fakes_core.h"

namespace {

// Both locks live in this one process, so the refusal does not depend on the holder being another
// program.
TEST(SingleInstanceLock, SecondCopyIsRefusedWhileTheFirstHoldsIt)
{
    QTemporaryDir dir;
    fw::SingleInstanceLock first(dir.path());
    ASSERT_TRUE(first.tryEnter());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(first.path()).constData(), &st), 0);
    // The mask keeps the permission bits alone: the owner may read and write the lock file, and
    // nobody else may do either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    fw::SingleInstanceLock second(dir.path());
    EXPECT_FALSE(second.tryEnter());

    // A holder that has run for an hour is still alive, not stale.
    QFile file(first.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(second.tryEnter());

    first.leave();
    EXPECT_TRUE(second.tryEnter());
}

TEST(SystemInfo, ProductionAnswers)
{
    const auto info = fw::makeProductionSystemInfo();
    EXPECT_EQ(info->osVersionString(), "Linux");
    EXPECT_FALSE(info->shortUsername().isEmpty());
    EXPECT_FALSE(info->userName().isEmpty());
    // On Linux the account's full-name field can carry more entries after a comma; the name must
    // come without them.
    EXPECT_FALSE(info->userName().contains(','));
    EXPECT_FALSE(info->machineID().isEmpty());
    EXPECT_FALSE(info->serialNumber().isEmpty());
    EXPECT_TRUE(info->environmentValue("QUENDREL_SURELY_UNSET_VARIABLE").isEmpty());
}

TEST(UrlOpener, OnlyWebAndMailSchemesOpenWithoutAsking)
{
    const struct {
        const char* url;
        bool direct;
    } cases[] = {
        // clang-format off
        { "http://example.org/", true },      { "HTTPS://example.org/a", true },
        { "ftp://example.org/f", true },      { "mailto:someone@example.org", true },
        { "file:///etc/passwd", false },      { "javascript:alert(1)", false },
        { "steam://run/1", false },           { "", false },
        { "smb://host/share", false },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(fw::opensWithoutAsking(QUrl(c.url)), c.direct) << c.url;
}

// The production opener hands the address to the desktop's launcher; when
// the launcher is missing (and no browser is found either) or ends with a
// failure, the user gets a message naming the address.
TEST(UrlOpener, TellsTheUserWhenNothingOpensTheAddress)
{
    QTemporaryDir dir;
    const auto script = [&](const char* name, const char* body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body + "\n");
        // The script has to be closed before it is started, since Linux refuses to run a file that
        // is open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString received = dir.filePath("received");
    // Stores its first argument without a line end, so the file can be compared with the address
    // byte for byte.
    const QString works = script("works", ("printf '%s' \"$1\" > '" + received.toLocal8Bit() + "'").constData());
    const QString fails = script("fails", "exit 4");
    // Neither a launcher nor a browser to be found.
    testenv::ScopedEnv path("PATH", dir.path().toLocal8Bit() + "/empty");
    testenv::ScopedEnv browser("BROWSER", QByteArray());
    testenv::ScopedEnv defaultBrowser("DEFAULT_BROWSER", QByteArray());
    testenv::FakeMessageBox& box = testenv::fakeMessageBox();
    box.shown.clear();
    const QUrl address(QStringLiteral("https://example.org/search?a=1&b=2"));

    EXPECT_TRUE(fw::makeProductionUrlOpener(works)->openUrl(address));
    ASSERT_TRUE(uitest::waitUntil([&] { return QFile::exists(received); }));
    QFile got(received);
    // The shell creates the file before printf fills it, so its existence is not enough to read
    // it.
    ASSERT_TRUE(uitest::waitUntil([&] { return got.size() > 0; }));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "https://example.org/search?a=1&b=2");
    // The condition never holds, so this simply lets 200 ms of events pass, in which a late
    // message would show up.
    uitest::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(box.shown.empty());

    // True means that the launcher started. Its exit status 4 is known only later, so the message
    // has to be waited for; with the missing launcher below, the call itself fails and the message
    // is already there.
    EXPECT_TRUE(fw::makeProductionUrlOpener(fails)->openUrl(address));
    ASSERT_TRUE(uitest::waitUntil([&] { return !box.shown.empty(); }));
    // The & of the address is doubled in the message text, so a=1&b=2 appears as a=1&&b=2.
    EXPECT_TRUE(box.shown.back().text.contains("https://example.org/search?a=1&&b=2"));
    EXPECT_TRUE(box.shown.back().text.contains("error 4"));

    box.shown.clear();
    EXPECT_FALSE(fw::makeProductionUrlOpener(dir.filePath("missing"))->openFile(dir.filePath("manual.html")));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(dir.filePath("manual.html")));
    EXPECT_TRUE(box.shown[0].text.contains("is not installed"));
}

TEST(Clipboard, SensitiveTextCarriesThePasswordManagerHint)
{
    const auto clipboard = fw::makeProductionClipboard();
    const QMimeData* data = nullptr;

    clipboard->setText("p@ss", true);
    // Fetched anew after a text is set: the clipboard owns this object and replaces it with the
    // next text.
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "p@ss");
    EXPECT_EQ(data->data(fw::kPasswordManagerHintMime), "secret");
    EXPECT_TRUE(clipboard->hasText());

    clipboard->setText("plain", false);
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data->hasFormat(fw::kPasswordManagerHintMime));
    EXPECT_EQ(clipboard->text(), "plain");

    // Clearing leaves an empty text (ours), not an empty clipboard.
    clipboard->setText("");
    EXPECT_EQ(clipboard->text(), "");
    EXPECT_TRUE(clipboard->hasText());
}

// Sends a drag-enter and a drop with the given data to a drop target.
struct DropResult {
    bool accepted = false;
    bool dropped = false;
    QString text;
};

DropResult dropOn(QWidget& widget, fw::DropTarget& target, QMimeData& mime)
{
    DropResult result;
    // Writes into the local result, so the handler is good only until this function returns.
    // sendEvent() delivers at once, which is why the result is filled in by then.
    target.onDrop = [&](const QString& text, QPoint) {
        result.dropped = true;
        result.text = text;
    };
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.receiver(), &enter);
    result.accepted = enter.isAccepted();
    // Sent even when the enter was refused, so the result also shows whether a refused drag can
    // still drop something.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target.receiver(), &drop);
    return result;
}

TEST(DropTarget, TextFirstThenTheFirstUrl)
{
    const struct {
        const char* name;
        const char* text; // null: no text part
        QList<QUrl> urls;
        bool accepted;
        const char* expected;
    } cases[] = {
        // clang-format off
        { "text only", "user name", {}, true, "user name" },
        { "url list only", nullptr, { QUrl("https://a.example/x"), QUrl("https://b.example/") }, true,
          "https://a.example/x" },
        { "browser: text and url", "Page title", { QUrl("https://a.example/") }, true, "Page title" },
        { "file", nullptr, { QUrl::fromLocalFile("/tmp/f.txt") }, true, "file:///tmp/f.txt" },
        { "neither", nullptr, {}, false, "" },
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget list; // a scroll area: the viewport takes the events
        auto* target = new fw::DropTarget(&list);
        EXPECT_EQ(target->receiver(), list.viewport());
        QMimeData mime;
        if (c.text)
            mime.setText(c.text);
        if (!c.urls.isEmpty())
            mime.setUrls(c.urls);
        // Gives the case without text or addresses a format the target has to refuse, instead of
        // an empty drag.
        if (!c.text && c.urls.isEmpty())
            mime.setData("image/png", "PNG");
        const DropResult r = dropOn(list, *target, mime);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.dropped, c.accepted);
        EXPECT_EQ(r.text, c.expected);
    }
}

} // namespace
