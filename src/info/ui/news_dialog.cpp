// The news window, its news request to the maker's web server and the
// handling of a news file: stored as "News.txt", shown when its text is new.
#include "info/ui/message_windows.h"

#include "config/build_settings.h"
#include "framework/files/atomic_replace.h"
#include "framework/loop/dispatch.h"
#include "framework/net/http_socket.h"
#include "framework/text/display_text.h"
#include "framework/ui/builders.h"
#include "info/news_file.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace info {

namespace {

// The field's and the button's distances to the window's edges at the
// design size (700 by 500), kept when the user resizes the window.
constexpr int kFieldLeft = 20, kFieldTop = 14, kFieldRight = 19, kFieldBottom = 56;
constexpr int kButtonWidth = 69, kButtonHeight = 25, kButtonRight = 19, kButtonBottom = 16;

} // namespace

NewsDialog::NewsDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/false)
{
}

void NewsDialog::layoutControls()
{
    setObjectName(QStringLiteral("NewsDialog"));
    setTitle(QStringLiteral("Latest News"));
    setBounds(left(), top(), 700, 500);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Window managers offer a close even without a close box: it hides.
    setCloseRequestHides(true);

    newsCloseButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Close")), 612, 459, 69, 25);
    newsCloseButton_->setObjectName(QStringLiteral("NewsCloseButton"));
    newsCloseButton_->setTextSize(12);
    fw::connectHandler(QStringLiteral("NewsCloseButton_Action"), newsCloseButton_->action,
                       [this] { NewsCloseButton_Action(NewsCloseButton()); });

    newsField_ = fw::place(new fw::TextArea(this), 20, 14, 661, 430);
    newsField_->setObjectName(QStringLiteral("NewsField"));
    newsField_->setTextSize(12);
    newsField_->setReadOnly(true);
    // Until news has come, the window says so rather than show an empty
    // field (it is not the field's text: news is compared with that).
    newsField_->setPlaceholderText(
        QStringLiteral("No news has come yet. The news and policy your organisation's central server sends "
                       "are shown here as they come."));
    newsField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    newsField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabOrder(newsCloseButton_, newsField_);
}

void NewsDialog::onResized()
{
    if (!newsField_)
        return;
    const int w = width();
    const int h = height();
    newsField_->setGeometry(kFieldLeft, kFieldTop, std::max(0, w - kFieldLeft - kFieldRight),
                            std::max(0, h - kFieldTop - kFieldBottom));
    newsCloseButton_->move(w - kButtonRight - kButtonWidth, h - kButtonBottom - kButtonHeight);
}

fw::HttpSocket& NewsDialog::NewsHTTPSocket()
{
    if (!newsHTTPSocket_) {
        newsHTTPSocket_ = new fw::HttpSocket(/*secure=*/false, this);
        newsHTTPSocket_->setObjectName(QStringLiteral("NewsHTTPSocket"));
        QObject::connect(newsHTTPSocket_, &fw::HttpSocket::pageReceived, this,
                         [this](const QString& url, int status, const fw::HttpHeaders&, const QByteArray& content) {
                             fw::dispatch(QStringLiteral("NewsHTTPSocket_PageReceived"),
                                          [&] { NewsHTTPSocket_PageReceived(*newsHTTPSocket_, url, status, content); });
                         });
    }
    return *newsHTTPSocket_;
}

void NewsDialog::NewsCloseButton_Action(fw::PushButton&)
{
    hide();
}

void NewsDialog::NewsHTTPSocket_PageReceived(fw::HttpSocket&, const QString&, int httpStatus, const QByteArray& content)
{
    if (httpStatus == 200)
        processNewsFile(QString::fromUtf8(content), true, true);
}

QString NewsDialog::loadNewsFile()
{
    try {
        const fw::FolderItem& file = state().NewsFile;
        if (file.isNil() || !file.exists())
            return QString();
        return QString::fromUtf8(file.readAll());
    } catch (...) {
        store::reportError(QStringLiteral("NewsDialog.loadNewsFile"));
        return QString();
    }
}

void NewsDialog::saveNewsFile(const QString& text)
{
    try {
        const fw::FolderItem& file = state().NewsFile;
        if (!file.isNil())
            fw::atomicReplace(file, text.toUtf8());
    } catch (...) {
        store::reportError(QStringLiteral("NewsDialog.saveNewsFile"));
    }
}

void NewsDialog::processNewsFile(const QString& text, bool, bool storeAndShow)
{
    try {
        const NewsFileReading news = readNewsFile(text);
        if (!news.isGood)
            return;
        if (storeAndShow)
            saveNewsFile(text);
        if (news.newsText.isEmpty())
            return;
        // The field holds its line ends as CR: compare the news as it would
        // stand there, so that news with CR LF is not taken for new again.
        if (NewsField().text().compare(fw::lfToCr(fw::crToLf(news.newsText)), Qt::CaseInsensitive) == 0)
            return;
        NewsField().setText(news.newsText);
        if (storeAndShow)
            show();
    } catch (...) {
        store::reportError(QStringLiteral("NewsDialog.processNewsFile"));
    }
}

void NewsDialog::getLatestNews()
{
    try {
        const QString host = QString::fromUtf8(config::setting("maker.news.host")).trimmed();
        if (host.isEmpty())
            return;
        fw::HttpSocket& socket = NewsHTTPSocket();
        socket.setFormData(fw::FormPairs { { QStringLiteral("InstallationID"), store::state().InstallationID } });
        socket.post(QStringLiteral("http://") + host + QStringLiteral("/qnlitenews.php"));
    } catch (...) {
        store::reportError(QStringLiteral("NewsDialog.getLatestNews"));
    }
}

NewsDialog& newsDialogInstance()
{
    return fw::instance<NewsDialog>();
}

} // namespace info
