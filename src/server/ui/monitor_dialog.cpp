/*
 * Shows a running log of central-server traffic in a window whose log area grows with its height.
 * Text enters through writeTrafficLine, which finds or makes the window and passes the line to
 * WriteMessage; there it is kept only if the window is visible. layoutControls makes the controls,
 * and onResized places them, both at the start and on later size changes.
 */
#include "server/ui/monitor_dialog.h"

#include <algorithm>

#include "framework/loop/yield.h"
#include "framework/text/text.h"
#include "framework/ui/repaint.h"

namespace server {

namespace {

constexpr int kInitialWidth = 600;
// The positions in onResized are meant for this height, so a change here needs new numbers there.
constexpr int kInitialHeight = 400;

} // namespace

QNServerMonitorDialog::QNServerMonitorDialog()
    : fw::Window(fw::WindowKind::Document, true)
{
    // Made empty for each showing; Done closes it.
    setCloseBoxDiscards(true);
}

void QNServerMonitorDialog::layoutControls()
{
    setTitle(QStringLiteral("QN Server Monitor"));
    setWidth(kInitialWidth);
    setHeight(kInitialHeight);
    // Only the height can change. Only the main window shows the menu bar;
    // the shortcuts work here too.
    setMinimumSize(kInitialWidth, kInitialHeight);
    setMaximumWidth(kInitialWidth);

    DoneButton = new fw::PushButton(this, QStringLiteral("Done"));
    DoneButton->setTextFont(QStringLiteral("System"));
    fw::connectHandler(QStringLiteral("QNServerMonitorDialog.DoneButton_Action"), DoneButton->action,
                       [this] { DoneButton_Action(); });

    MsgField = new fw::TextArea(this);
    MsgField->setTextFont(QStringLiteral("System"));
    MsgField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MsgField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ClearMonButton = new fw::PushButton(this, QStringLiteral("Clear"));
    ClearMonButton->setTextFont(QStringLiteral("System"));
    ClearMonButton->setTextSize(12);
    fw::connectHandler(QStringLiteral("QNServerMonitorDialog.ClearMonButton_Action"), ClearMonButton->action,
                       [this] { ClearMonButton_Action(); });

    setTabOrder(DoneButton, MsgField);
    setTabOrder(MsgField, ClearMonButton);
    onResized();
}

void QNServerMonitorDialog::onResized()
{
    // The size set at the top of layoutControls can bring a call before the controls exist.
    // ClearMonButton is made after MsgField, so the window must not be resized between the two.
    if (!MsgField)
        return;
    // Buttons keep their distance to the bottom edge; the log grows.
    const int grow = height() - kInitialHeight;
    // At height 500 grow is 100: the buttons move down to 455 and the log becomes 400 tall.
    DoneButton->setGeometry(500, 355 + grow, 80, 25);
    MsgField->setGeometry(20, 32, 560, 300 + grow);
    ClearMonButton->setGeometry(48, 355 + grow, 69, 25);
}

void QNServerMonitorDialog::WriteMessage(const QString& text)
{
    if (!isVisible())
        return;
    MsgField->setText(MsgField->text() + text + QChar(13));
    const int endLine = MsgField->lineOfPosition(int(fw::text::len(MsgField->text())));
    MsgField->scrollToLine(std::max(0, endLine - 14));
    fw::repaintNow(MsgField);
}

void QNServerMonitorDialog::ClearMonButton_Action()
{
    MsgField->setText(QString());
}

void QNServerMonitorDialog::DoneButton_Action()
{
    // Leaves the window as its close box does.
    close();
}

QNServerMonitorDialog& qnServerMonitorDialogInstance()
{
    return fw::instance<QNServerMonitorDialog>();
}

void writeTrafficLine(const QString& text)
{
    qnServerMonitorDialogInstance().WriteMessage(text);
}

} // namespace server
