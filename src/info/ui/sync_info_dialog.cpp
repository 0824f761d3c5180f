#include "info/ui/sync_info_dialog.h"

#include <QHeaderView>

#include <algorithm>

#include "framework/platform.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/modal.h"
#include "transfer/transfer_state.h"

namespace info {

namespace {

// The design's places: the message's left, top, design height and right
// margin; the Close button's gap below the message and the window's edge
// below it when folded; the list's gap below the Close button, the
// window's edge below the list and below the copy button's top.
constexpr int kMessageLeft = 19, kMessageTop = 15, kMessageHeight = 209, kMessageRight = 18;
constexpr int kButtonGap = 20, kBelowButton = 43;
constexpr int kListGap = 46, kBelowList = 63, kBelowCopy = 45;
constexpr int kWidth = 556;
// The least height of the unfolded list.
constexpr int kLeastListHeight = 40;

} // namespace

SyncInfoDialog::SyncInfoDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/true)
{
}

void SyncInfoDialog::layoutControls()
{
    setObjectName(QStringLiteral("SyncInfoDialog"));
    setTitle(QStringLiteral("Synchronization Complete"));
    setBounds(left(), top(), kWidth, kExpandedHeight);
    setMinimumSize(kWidth, kCollapsedHeight);
    setMaximumSize(32000, 32000);

    messageText_ = fw::place(new fw::Label(this), 19, 15, 519, 209);
    messageText_->setObjectName(QStringLiteral("MessageText"));
    messageText_->setMultiline(true);
    messageText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageText_->setTextSize(12);
    // The user can select the message and copy it, the notes on the reading
    // too. A click gives it the focus; Return still goes to Close.
    messageText_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    okButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Close")), 458, 244, 80, 25);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setTextSize(12);
    setDefaultButton(okButton_);
    fw::connectHandler(QStringLiteral("OKButton_Action"), okButton_->action, [this] { OKButton_Action(OKButton()); });

    moreLessText_ = fw::place(new fw::Label(this), 6, 252, 120, 20);
    moreLessText_->setObjectName(QStringLiteral("MoreLessText"));
    moreLessText_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    moreLessText_->setTextSize(12);
    moreLessText_->setText(QStringLiteral("More Details:"));

    disclosureTriangle1_ = fw::place(new fw::DisclosureTriangle(this), 135, 253, 16, 16);
    disclosureTriangle1_->setObjectName(QStringLiteral("DisclosureTriangle1"));
    disclosureTriangle1_->setFocusPolicy(Qt::NoFocus);
    disclosureTriangle1_->setValue(false);
    fw::connectHandler(QStringLiteral("DisclosureTriangle1_Action"), disclosureTriangle1_->action,
                       [this] { DisclosureTriangle1_Action(DisclosureTriangle1()); });

    serviceChangeListBox_ = fw::place(new fw::ListBox(this, 1), 19, 290, 519, 149);
    serviceChangeListBox_->setObjectName(QStringLiteral("ServiceChangeListBox"));
    serviceChangeListBox_->setHasHeading(false);
    serviceChangeListBox_->setColumnWidths({ 519 });
    serviceChangeListBox_->setTextSize(12);
    // A row wider than the list is reached by scrolling; fitToContent sizes
    // the column.
    serviceChangeListBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    serviceChangeListBox_->header()->setStretchLastSection(false);

    copyToClipboardButton_ = fw::place(new fw::PushButton(this, QStringLiteral("Copy To Clipboard")), 20, 457, 160, 25);
    copyToClipboardButton_->setObjectName(QStringLiteral("CopyToClipboardButton"));
    copyToClipboardButton_->setTextSize(12);
    fw::connectHandler(QStringLiteral("CopyToClipboardButton_Action"), copyToClipboardButton_->action,
                       [this] { CopyToClipboardButton_Action(CopyToClipboardButton()); });
}

void SyncInfoDialog::onOpen()
{
    const transfer::TransferState& s = transfer::state();
    setTitle(s.MessageWindowTitle);
    MessageText().setText(s.MessageWindowText);
    // Placed by its showing: centred over the window that asked.
}

void SyncInfoDialog::OKButton_Action(fw::PushButton&)
{
    close();
}

void SyncInfoDialog::DisclosureTriangle1_Action(fw::DisclosureTriangle& triangle)
{
    const bool open = triangle.value();
    MoreLessText().setText(open ? QStringLiteral("Less Details:") : QStringLiteral("More Details:"));
    fitToContent();
    setHeight(open ? expandedHeight() : collapsedHeight());
    arrangeControls();
}

int SyncInfoDialog::messageHeight(int windowWidth) const
{
    const int needed = messageText_->heightForWidth(std::max(0, windowWidth - kMessageLeft - kMessageRight));
    return std::max(kMessageHeight, needed);
}

int SyncInfoDialog::collapsedHeight() const
{
    return kCollapsedHeight + messageHeight(width()) - kMessageHeight;
}

int SyncInfoDialog::expandedHeight() const
{
    return kExpandedHeight + messageHeight(width()) - kMessageHeight;
}

void SyncInfoDialog::fitToContent()
{
    fw::ListBox& list = ServiceChangeListBox();
    list.resizeColumnToContents(0);
    list.setColumnWidth(0, std::max(list.viewport()->width(), list.columnWidth(0)));
    // At the least width the message needs the most height.
    const int folded = kCollapsedHeight + messageHeight(kWidth) - kMessageHeight;
    const int unfolded = folded + kListGap + kLeastListHeight + kBelowList - kBelowButton;
    setMinimumSize(kWidth, DisclosureTriangle1().value() ? unfolded : folded);
}

void SyncInfoDialog::arrangeControls()
{
    if (!messageText_)
        return;
    const int w = width();
    const int h = height();
    const bool open = DisclosureTriangle1().value();
    const int messageWidth = std::max(0, w - kMessageLeft - kMessageRight);
    // Folded, the message takes the room above the buttons; unfolded, the
    // list takes what the message leaves.
    const int needed = messageHeight(w);
    const int message = open ? needed : std::max(needed, h - kBelowButton - kButtonGap - kMessageTop);
    messageText_->setGeometry(kMessageLeft, kMessageTop, messageWidth, message);
    const int buttons = kMessageTop + message + kButtonGap;
    okButton_->move(w - kMessageRight - okButton_->width(), buttons);
    moreLessText_->move(moreLessText_->x(), buttons + 8);
    disclosureTriangle1_->move(disclosureTriangle1_->x(), buttons + 9);
    const int listTop = buttons + kListGap;
    serviceChangeListBox_->setGeometry(kMessageLeft, listTop, messageWidth, std::max(0, h - kBelowList - listTop));
    copyToClipboardButton_->move(copyToClipboardButton_->x(), h - kBelowCopy);
    serviceChangeListBox_->setVisible(open);
    copyToClipboardButton_->setVisible(open);
    fw::ListBox& list = ServiceChangeListBox();
    if (list.columnWidth(0) < list.viewport()->width())
        list.setColumnWidth(0, list.viewport()->width());
}

void SyncInfoDialog::onResized()
{
    arrangeControls();
}

void SyncInfoDialog::CopyToClipboardButton_Action(fw::PushButton&)
{
    QString text;
    for (int row = 0; row < ServiceChangeListBox().listCount(); ++row)
        text += ServiceChangeListBox().list(row) + QChar(13);
    fw::platform().clipboard->setText(text);
}

void showChangeReport(const QStringList& lines)
{
    SyncInfoDialog* report = fw::create<SyncInfoDialog>();
    for (const QString& line : lines)
        report->ServiceChangeListBox().addRow(QStringList { line });
    report->DisclosureTriangle1().setValue(false);
    report->fitToContent();
    report->setHeight(report->collapsedHeight());
    fw::showModal(*report);
}

} // namespace info
