#include "info/ui/sync_info_dialog.h"

#include "framework/platform.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/modal.h"
#include "transfer/transfer_state.h"

namespace info {

SyncInfoDialog::SyncInfoDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/true)
{
}

void SyncInfoDialog::layoutControls()
{
    setObjectName(QStringLiteral("SyncInfoDialog"));
    setTitle(QStringLiteral("Synchronization Complete"));
    setBounds(left(), top(), 556, kExpandedHeight);
    setFixedWidth(556);
    setMinimumHeight(kCollapsedHeight);

    messageText_ = fw::place(new fw::Label(this), 19, 15, 519, 209);
    messageText_->setObjectName(QStringLiteral("MessageText"));
    messageText_->setMultiline(true);
    messageText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageText_->setTextSize(12);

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
    serviceChangeListBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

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
    setHeight(open ? kExpandedHeight : kCollapsedHeight);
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
    report->setHeight(SyncInfoDialog::kCollapsedHeight);
    fw::showModal(*report);
}

} // namespace info
