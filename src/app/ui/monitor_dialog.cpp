#include "app/ui/monitor_dialog.h"

#include <QScrollBar>

#include "framework/loop/yield.h"
#include "framework/net/form_encode.h"
#include "framework/platform.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/repaint.h"
#include "server/command_envelope.h"
#include "server/request_channel.h"

namespace app {

namespace {

constexpr int kWidth = 774;
constexpr int kHeight = 335;
// Below the text area, down to the window's bottom edge.
constexpr int kLogBottomMargin = kHeight - (20 + 258);
// From a button's top to the window's bottom edge.
constexpr int kButtonRowFromBottom = kHeight - 294;

fw::PushButton* makeButton(fw::Window* w, const QString& caption, int left, int width, int textSize)
{
    auto* b = new fw::PushButton(w, caption);
    b->setGeometry(left, 294, width, 25);
    if (textSize > 0)
        b->setTextSize(textSize);
    return b;
}

} // namespace

MonitorDialog::MonitorDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/false)
{
}

void MonitorDialog::layoutControls()
{
    setTitle(QStringLiteral("Activity Monitor"));
    setBounds(left(), top(), kWidth, kHeight);
    // Only the main window shows the menu bar; the shortcuts work here too.
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, 32000);

    msgField_ = new fw::TextArea(this);
    msgField_->setGeometry(20, 20, 734, 258);
    msgField_->setTextFont(QStringLiteral("Geneva"));
    msgField_->setTextSize(10);
    msgField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    msgField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    close_ = makeButton(this, QStringLiteral("Done"), 685, 69, 12);
    clear_ = makeButton(this, QStringLiteral("Clear"), 333, 69, 12);
    copy_ = makeButton(this, QStringLiteral("Copy To Clipboard"), 20, 140, 12);
    insertBreak_ = makeButton(this, QStringLiteral("Insert Break"), 193, 106, 0);
    validate_ = makeButton(this, QStringLiteral("QNS Validate"), 428, 111, 0);
    login_ = makeButton(this, QStringLiteral("QNS Login"), 557, 99, 0);
    // Nothing in the program shows these two.
    validate_->hide();
    login_->hide();

    fw::connectHandler(QStringLiteral("MonClosePushButton_Action"), close_->action,
                       [this] { MonClosePushButton_Action(); });
    fw::connectHandler(QStringLiteral("ClearMonButton_Action"), clear_->action, [this] { ClearMonButton_Action(); });
    fw::connectHandler(QStringLiteral("CopyToCBButton_Action"), copy_->action, [this] { CopyToCBButton_Action(); });
    fw::connectHandler(QStringLiteral("InsertBreakButton_Action"), insertBreak_->action,
                       [this] { InsertBreakButton_Action(); });
    fw::connectHandler(QStringLiteral("QNSValidateButton_Action"), validate_->action,
                       [this] { QNSValidateButton_Action(); });
    fw::connectHandler(QStringLiteral("QNSLoginButton_Action"), login_->action, [this] { QNSLoginButton_Action(); });
}

void MonitorDialog::placeControls()
{
    if (!msgField_)
        return;
    const int h = height();
    msgField_->setGeometry(20, 20, 734, std::max(0, h - 20 - kLogBottomMargin));
    for (fw::PushButton* b : { close_, clear_, copy_, insertBreak_, validate_, login_ })
        b->move(b->x(), h - kButtonRowFromBottom);
}

void MonitorDialog::onResized()
{
    placeControls();
}

void MonitorDialog::WriteMessage(bool show, const QString& text)
{
    if (!isVisible() || !show)
        return;
    msgField_->setText(msgField_->text() + text + QChar(13));
    // The text ends with CR, so its end lies on an empty last line: the
    // newest lines and that empty line stay in view.
    const int line = msgField_->lineOfPosition(int(msgField_->text().size())) - 14;
    msgField_->scrollToLine(std::max(0, line));
    fw::repaintNow(msgField_);
}

void MonitorDialog::MonClosePushButton_Action()
{
    hide();
}

void MonitorDialog::ClearMonButton_Action()
{
    msgField_->setText(QString());
}

void MonitorDialog::CopyToCBButton_Action()
{
    fw::platform().clipboard->setText(msgField_->text());
}

void MonitorDialog::InsertBreakButton_Action()
{
    WriteMessage(true, QString(48, QLatin1Char('-')));
}

void MonitorDialog::QNSValidateButton_Action()
{
    postTestCommand(0);
}

void MonitorDialog::QNSLoginButton_Action()
{
    postTestCommand(1);
}

void MonitorDialog::postTestCommand(int32_t code)
{
    // Straight to the socket: no server address from the settings, no
    // socket set-up, no time-out and no request marked as in flight. A
    // reply comes through the socket's usual events.
    const fw::FormPairs form { { QStringLiteral("Data"), server::buildQNSCommand(code) } };
    fw::HttpSocket& socket = server::qnServerChannel().QNServerSocket();
    socket.setFormData(form);
    socket.post(QStringLiteral("https://127.0.0.1:8080/qns.cmd"));
}

MonitorDialog& monitorDialogInstance()
{
    return fw::instance<MonitorDialog>();
}

} // namespace app
