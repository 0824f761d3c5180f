// The news window: one hidden window for the run, the processing of news
// files that the loopback news peer's own writer made (stored, shown when
// new, bad ones silent), "News.txt" replaced whole, and the news request
// against the peer.
#include <QCoreApplication>
#include <QJsonDocument>

#include "framework/net/http_socket.h"
#include "info/news_file.h"
#include "info/ui/message_windows.h"
#include "info_test.h"
#include "store/store_state.h"
#include "support/file_size_limit.h"
#include "support/ui/fakes_ui.h"

using namespace infotest;
using info::NewsDialog;
using info::newsDialogInstance;

namespace {

// A close request from the window manager (Alt+F4), not from the program:
// QWidget::close, which fw::Window::close does not go through.
void requestClose(QWidget& w)
{
    w.close();
}

// Files of the peer's writer, made once for the whole program.
class PeerWriter {
public:
    static QString file(const QString& kind, const QString& news)
    {
        static NewsPeer writer;
        return writer.file(kind, news);
    }
};

} // namespace

TEST_F(InfoTest, NewsWindowIsOneHiddenWindowThatCloseOnlyHides)
{
    NewsDialog& news = newsDialogInstance();
    EXPECT_EQ(&newsDialogInstance(), &news);
    EXPECT_FALSE(news.isVisible());
    EXPECT_EQ(news.title(), "Latest News");
    EXPECT_FALSE(news.hasCloseBox());
    EXPECT_TRUE(news.NewsField().text().isEmpty());
    EXPECT_TRUE(news.NewsField().isReadOnly());
    EXPECT_EQ(news.defaultButton(), nullptr);
    EXPECT_FALSE(news.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    news.NewsField().setText(QStringLiteral("Kept"));
    news.setTitle(QStringLiteral("Security News / Policy"));
    news.show();
    news.NewsCloseButton().push();
    EXPECT_FALSE(news.isVisible());
    news.show();
    requestClose(news);
    EXPECT_FALSE(news.isVisible());
    EXPECT_FALSE(news.isClosed());
    EXPECT_EQ(&newsDialogInstance(), &news);
    EXPECT_EQ(news.NewsField().text(), "Kept");
    EXPECT_EQ(news.title(), "Security News / Policy");

    // Resizing keeps the field's and the button's distances to the edges.
    news.show();
    news.setBounds(news.left(), news.top(), 900, 600);
    testenv::drainEvents();
    EXPECT_EQ(news.NewsField().geometry(), QRect(20, 14, 861, 530));
    EXPECT_EQ(news.NewsCloseButton().geometry(), QRect(812, 559, 69, 25));
}

// Bad news files change nothing and say nothing: the stored copy, the text
// and the window stay as they were.
TEST_F(InfoTest, BadNewsFilesAreSilent)
{
    const QString stored = PeerWriter::file("good", "Stored news");
    storeNews(stored);
    NewsDialog& news = newsDialogInstance();
    news.NewsField().setText(QStringLiteral("Stored news"));
    for (const char* kind : { "forged", "truncated", "wrong_keys", "not_base64", "empty" }) {
        news.processNewsFile(PeerWriter::file(kind, "Forged news"), true, true);
        EXPECT_EQ(storedNews(), stored) << kind;
        EXPECT_EQ(news.NewsField().text(), "Stored news") << kind;
        EXPECT_FALSE(news.isVisible()) << kind;
    }
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

// A good file is stored exactly as it came; its news is shown once: the
// same news again (also in other letter case, or with an old time stamp)
// is stored but not shown again, and a file without news shows nothing.
TEST_F(InfoTest, GoodNewsIsStoredAndShownOnlyWhenNew)
{
    NewsDialog& news = newsDialogInstance();
    struct Step {
        const char* kind;
        const char* news;
        bool shown;
        const char* fieldAfter;
    };
    // clang-format off
    const Step steps[] = {
        { "prefixed",   "Version 9 is out", true,  "Version 9 is out" },
        { "good",       "Version 9 is out", false, "Version 9 is out" },
        { "good",       "VERSION 9 IS OUT", false, "Version 9 is out" },
        { "old_stamp",  "Version 9 is out", false, "Version 9 is out" },
        { "empty_news", "",                 false, "Version 9 is out" },
        { "crlf_news",  "Version 10",       true,  "Version 10\rsecond line\rthird line" },
        { "crlf_news",  "Version 10",       false, "Version 10\rsecond line\rthird line" },
    };
    // clang-format on
    for (const Step& step : steps) {
        news.hide();
        const QString file = PeerWriter::file(step.kind, step.news);
        news.processNewsFile(file, true, true);
        EXPECT_EQ(storedNews(), file) << step.kind << " " << step.news;
        EXPECT_EQ(news.isVisible(), step.shown) << step.kind << " " << step.news;
        EXPECT_EQ(news.NewsField().text(), step.fieldAfter) << step.kind << " " << step.news;
    }
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

// The start-up's processing (store and show off) fills the hidden window
// and writes nothing; so does the central server's news, which the
// start-up then does not show again as new.
TEST_F(InfoTest, StartUpFillsTheWindowFromTheStoredCopyWithoutShowingIt)
{
    NewsDialog& news = newsDialogInstance();
    EXPECT_TRUE(news.loadNewsFile().isEmpty());
    const QString stored = PeerWriter::file("good", "Policy of May");
    news.saveNewsFile(stored);
    EXPECT_EQ(news.loadNewsFile(), stored);

    news.processNewsFile(news.loadNewsFile(), true, false);
    EXPECT_EQ(news.NewsField().text(), "Policy of May");
    EXPECT_FALSE(news.isVisible());
    EXPECT_EQ(storedNews(), stored);

    news.processNewsFile(info::convertEntNews(QStringLiteral("Policy of June")), true, false);
    EXPECT_EQ(news.NewsField().text(), "Policy of June");
    EXPECT_FALSE(news.isVisible());
    EXPECT_EQ(storedNews(), stored);

    news.processNewsFile(stored, false, true);
    EXPECT_TRUE(news.isVisible());
}

// A write that fails (a full disk) leaves the stored copy as it was.
TEST_F(InfoTest, StoredNewsSurvivesAFailedWrite)
{
    const QString stored = PeerWriter::file("good", "Old");
    storeNews(stored);
    // Letters that do not compress, so the file outgrows the limit.
    QString longNews;
    for (uint32_t x = 1; longNews.size() < 2000; x = x * 1103515245u + 12345u)
        longNews += QChar('a' + (x >> 16) % 26);
    const QString bigger = PeerWriter::file("good", longNews);
    ASSERT_GT(bigger.size(), 1000);
    {
        testenv::FileSizeLimit limit(512);
        newsDialogInstance().processNewsFile(bigger, true, true);
    }
    EXPECT_EQ(storedNews(), stored);
    // The news itself was good: the window shows it this run.
    EXPECT_EQ(newsDialogInstance().NewsField().text(), longNews);
}

// --- The news request ---

namespace {

class NewsRequest : public InfoTest {
protected:
    static void SetUpTestSuite()
    {
        peer = new NewsPeer;
        if (!peer->start()) {
            delete peer;
            peer = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override
    {
        InfoTest::SetUp();
        ASSERT_NE(peer, nullptr);
        peer->control(QJsonObject());
        host.emplace("QUENDREL_SETTING_MAKER_NEWS_HOST", peer->host().toUtf8());
        store::state().InstallationID = QStringLiteral("3880000000-4711");
    }
    void TearDown() override
    {
        host.reset();
        InfoTest::TearDown();
    }

    // Asks for the news and waits until the reply has been handled.
    void fetch()
    {
        const qsizetype before = peer->requests().size();
        NewsDialog& news = newsDialogInstance();
        news.getLatestNews();
        ASSERT_TRUE(testenv::waitUntil([&] { return peer->requests().size() > before; }));
        ASSERT_TRUE(testenv::waitUntil([&] { return !news.NewsHTTPSocket().isBusy(); }));
        testenv::drainEvents();
    }

    static NewsPeer* peer;
    std::optional<testenv::ScopedEnv> host;
};
NewsPeer* NewsRequest::peer = nullptr;

} // namespace

TEST_F(NewsRequest, GoodNewsIsPostedForAndShownOnce)
{
    peer->control({ { "news", "Fresh from the maker" } });
    fetch();
    const QJsonObject request = peer->requests().last();
    EXPECT_EQ(request.value("method"), "POST");
    EXPECT_EQ(request.value("path"), "/qnlitenews.php");
    EXPECT_EQ(request.value("content_type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.value("body"), "InstallationID=3880000000-4711");

    NewsDialog& news = newsDialogInstance();
    EXPECT_TRUE(news.isVisible());
    EXPECT_EQ(news.NewsField().text(), "Fresh from the maker");
    const QString stored = storedNews();
    EXPECT_TRUE(info::readNewsFile(stored).isGood);

    news.NewsCloseButton().push();
    fetch();
    EXPECT_FALSE(news.isVisible());
    EXPECT_TRUE(info::readNewsFile(storedNews()).isGood);

    // An empty ID is still sent.
    store::state().InstallationID.clear();
    fetch();
    EXPECT_EQ(peer->requests().last().value("body"), "InstallationID=");
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

TEST_F(NewsRequest, EveryBadReplyIsSilentAndKeepsTheStoredNews)
{
    const QString stored = PeerWriter::file("good", "Stored news");
    storeNews(stored);
    NewsDialog& news = newsDialogInstance();
    news.processNewsFile(stored, true, false);

    // clang-format off
    const QJsonObject replies[] = {
        { { "reply", "forged" } },
        { { "reply", "truncated" } },
        { { "reply", "wrong_keys" } },
        { { "reply", "not_base64" } },
        { { "reply", "empty" } },
        { { "status", 404 } },
        { { "status", 500 } },
    };
    // clang-format on
    for (const QJsonObject& reply : replies) {
        QJsonObject doc = reply;
        doc.insert("news", "Not to be shown");
        peer->control(doc);
        fetch();
        const std::string what = QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(storedNews(), stored) << what;
        EXPECT_FALSE(news.isVisible()) << what;
        EXPECT_EQ(news.NewsField().text(), "Stored news") << what;
    }
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

// A slow reply is abandoned by the next request: only the later page is
// taken, and the slow one never arrives afterwards.
TEST_F(NewsRequest, ALaterRequestAbandonsASlowOne)
{
    NewsDialog& news = newsDialogInstance();
    peer->control({ { "news", "Slow news" }, { "delay", 2 } });
    const qsizetype before = peer->requests().size();
    news.getLatestNews();
    ASSERT_TRUE(testenv::waitUntil([&] { return peer->requests().size() > before; }));
    EXPECT_TRUE(news.NewsHTTPSocket().isBusy());

    peer->control({ { "news", "Quick news" } });
    fetch();
    EXPECT_EQ(news.NewsField().text(), "Quick news");
    testenv::waitUntil([] { return false; }, 3000);
    EXPECT_EQ(news.NewsField().text(), "Quick news");
    EXPECT_EQ(info::readNewsFile(storedNews()).newsText, "Quick news");
}

TEST_F(NewsRequest, NoNewsHostAsksNothing)
{
    host.reset();
    testenv::ScopedEnv none("QUENDREL_SETTING_MAKER_NEWS_HOST", QByteArray());
    const qsizetype before = peer->requests().size();
    newsDialogInstance().getLatestNews();
    testenv::waitUntil([] { return false; }, 300);
    EXPECT_EQ(peer->requests().size(), before);
    EXPECT_FALSE(newsDialogInstance().findChild<fw::HttpSocket*>());
}
