/*
 * Lets the user enter the central server's address and their own details, connect and register,
 * and see what the server answered. layoutControls fixes the window's size, builds the controls
 * and sets the tab order; onOpen fills in facts about this computer. The command buttons and the
 * initial-data timer go through sendFromWindow, which hands the command to the request channel.
 * The settings window link writes to the same controls from outside: it fills labels, enables
 * Register, hides the wheels and starts the timer.
 */
#include "server/ui/settings_dialog.h"

#include "app/ui/utilities.h"
#include "framework/platform.h"
#include "framework/system/system_info.h"
#include "server/address_checks.h"
#include "server/command_envelope.h"
#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"

namespace server {

namespace {

// The lowest controls, the row of buttons at 582, are 25 high and end at 607, which leaves 20
// pixels below them.
constexpr int kWindowWidth = 411;
constexpr int kWindowHeight = 627;

// Places a control by its window coordinates, inside its group box when it
// has one.
template <class C>
C* place(C* control, QWidget* box, int left, int top, int width, int height)
{
    // The control must be a child of the box, and the box must already be in place, since its
    // position is subtracted. GroupBox1 stands at (20, 14), so the address field given as (109,
    // 49) lands at (89, 35) inside it. With no box the origin is (0, 0) and the numbers are used
    // as they are.
    const QPoint origin = box ? box->pos() : QPoint();
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return control;
}

fw::Label* makeLabel(QWidget* parent, QWidget* box, int left, int top, int width, int height, const QString& text,
                     bool arial14, Qt::Alignment align)
{
    // The box, when given, becomes the parent, which is what place expects; parent counts only
    // without a box.
    auto* label = place(new fw::Label(box ? box : parent), box, left, top, width, height);
    if (arial14) {
        label->setTextFont(QStringLiteral("Arial"));
        label->setTextSize(14);
    } else {
        label->setTextFont(QStringLiteral("System"));
    }
    // Callers choose the horizontal side only. A label that should not be centred vertically must
    // have its alignment set again afterwards, as StatusLabel does.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setTextColor(Qt::black);
    label->setText(text);
    return label;
}

fw::Label* titleLabel(QWidget* parent, QWidget* box, int left, int top, int width, const QString& text)
{
    return makeLabel(parent, box, left, top, width, 20, text, true, Qt::AlignRight);
}

fw::Label* valueLabel(QWidget* parent, QWidget* box, int left, int top, int width)
{
    return makeLabel(parent, box, left, top, width, 20, QStringLiteral("-"), true, Qt::AlignLeft);
}

// The number after the width is the text limit, not a height: a field is 22 pixels high whatever
// is passed, and the 22 given for the address field is its limit.
fw::TextField* makeField(QWidget* box, int left, int top, int width, int limit, bool arial14)
{
    auto* field = place(new fw::TextField(box), box, left, top, width, 22);
    if (arial14) {
        field->setTextFont(QStringLiteral("Arial"));
        field->setTextSize(14);
    } else {
        field->setTextFont(QStringLiteral("System"));
    }
    field->setLimitText(limit);
    return field;
}

fw::PushButton* makeButton(QWidget* parent, QWidget* box, int left, int top, const QString& caption)
{
    auto* button = place(new fw::PushButton(box ? box : parent, caption), box, left, top, 80, 25);
    button->setTextFont(QStringLiteral("System"));
    return button;
}

fw::GroupBox* makeGroupBox(QWidget* parent, int left, int top, int width, int height, const QString& caption)
{
    // No box goes to place, so a group box keeps window coordinates. It must be a direct child of
    // the window, or the subtraction for its own controls comes out wrong.
    auto* box = place(new fw::GroupBox(parent, caption), nullptr, left, top, width, height);
    box->setTextFont(QStringLiteral("System"));
    return box;
}

} // namespace

QNServerDialog::QNServerDialog()
    : fw::Window(fw::WindowKind::Document, false)
{
}

void QNServerDialog::layoutControls()
{
    setTitle(QStringLiteral("QN Server Connection"));
    // "Done" is the only way out: no close, minimise or maximise button.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The size has to be set before setFixedSize, which locks whatever size the window has at that
    // moment.
    setWidth(kWindowWidth);
    setHeight(kWindowHeight);
    // Not resizable. Only the main window shows the menu bar (here it would
    // offer menus that start-up removes later); the shortcuts work here too.
    setFixedSize(QWidget::size());
    createControls0();
    createControls1();

    // The keyboard order of the controls that take the focus.
    setTabOrder(IPAddressTextField, ConnectWithQNSButton);
    // Each pair puts its second control right after its first, so the pairs have to follow the
    // chain, each starting where the last one ended.
    setTabOrder(ConnectWithQNSButton, UserNameTextField);
    setTabOrder(UserNameTextField, DeptTextField);
    setTabOrder(DeptTextField, EmailAddressTextField);
    setTabOrder(EmailAddressTextField, RegisterWithQNSButton);
    setTabOrder(RegisterWithQNSButton, DoneButton);
}

void QNServerDialog::createControls0()
{
    QWidget* w = this;
    // Serves as the field's text as well as its cue, so the link's addressField returns it until
    // the user or showStoredSettings changes the text.
    const QString sampleAddress = QStringLiteral("192.168.1.20");

    GroupBox1 = makeGroupBox(w, 20, 14, 370, 75, QStringLiteral("Server Settings"));
    Label1 = makeLabel(w, GroupBox1, 33, 50, 73, 20, QStringLiteral("IP address:"), false, Qt::AlignLeft);
    IPAddressTextField = makeField(GroupBox1, 109, 49, 152, 22, false);
    IPAddressTextField->setText(sampleAddress);
    IPAddressTextField->setCueText(sampleAddress);
    IPAddressTextField->setHelpTag(
        QStringLiteral("Enter the IP address of the QN Server (your QN Server administrator can provide you with "
                       "this information)"));
    fw::connectHandler(QStringLiteral("QNServerDialog.IPAddressTextField_KeyDown"), IPAddressTextField->keyDown,
                       [this](QString key) { return IPAddressTextField_KeyDown(key); });
    ConnectWithQNSButton = makeButton(w, GroupBox1, 274, 47, QStringLiteral("Connect"));
    // Return in a field presses Connect.
    setDefaultButton(ConnectWithQNSButton);
    fw::connectHandler(QStringLiteral("QNServerDialog.ConnectWithQNSButton_Action"), ConnectWithQNSButton->action,
                       [this] { ConnectWithQNSButton_Action(); });
    // Stands 10 pixels right of Connect, which ends at 274 + 80 = 354. sendFromWindow shows it and
    // the link's hideProgressWheels hides it again.
    ConnectProgressWheel = place(new fw::ProgressWheel(GroupBox1), GroupBox1, 364, 52, 16, 16);
    ConnectProgressWheel->hide();

    // GroupBox2 is created before GroupBox3 but stands below it: GroupBox3 spans 106 to 240 and
    // GroupBox2 spans 255 to 519. A control must name the box it stands in, or its offset is
    // wrong.
    GroupBox2 = makeGroupBox(w, 20, 255, 370, 264, QStringLiteral("User Information"));
    IPAddressTitleLabel = titleLabel(w, GroupBox2, 33, 330, 120, QStringLiteral("IP Address:"));
    IPAddressLabel = valueLabel(w, GroupBox2, 169, 330, 201);
    LoginTitleLabel = titleLabel(w, GroupBox2, 33, 286, 120, QStringLiteral("User Login:"));
    LoginLabel = valueLabel(w, GroupBox2, 169, 286, 201);
    ComputerIDTitleLabel = titleLabel(w, GroupBox2, 33, 308, 120, QStringLiteral("Computer Name:"));
    ComputerNameLabel = valueLabel(w, GroupBox2, 169, 308, 201);
    RegisterWithQNSButton = makeButton(w, GroupBox2, 274, 477, QStringLiteral("Register"));
    // Stays off until the link's setRegisterEnabled turns it on.
    RegisterWithQNSButton->setEnabled(false);
    fw::connectHandler(QStringLiteral("QNServerDialog.RegisterWithQNSButton_Action"), RegisterWithQNSButton->action,
                       [this] { RegisterWithQNSButton_Action(); });
    RegisterProgressWheel = place(new fw::ProgressWheel(GroupBox2), GroupBox2, 365, 479, 16, 16);
    RegisterProgressWheel->hide();
    EmailAddressTitleLabel = titleLabel(w, GroupBox2, 53, 422, 100, QStringLiteral("Email Address:"));
    DeptTitleLabel = titleLabel(w, GroupBox2, 53, 392, 100, QStringLiteral("Department:"));
    UserNameTitleLabel = titleLabel(w, GroupBox2, 53, 362, 100, QStringLiteral("User Name:"));
    UserNameTextField = makeField(GroupBox2, 169, 363, 202, 100, true);
    UserNameTextField->setCueText(QStringLiteral("Jane Citizen"));
    fw::connectHandler(QStringLiteral("QNServerDialog.UserNameTextField_KeyDown"), UserNameTextField->keyDown,
                       [this](QString key) { return UserNameTextField_KeyDown(key); });
    DeptTextField = makeField(GroupBox2, 169, 393, 202, 100, true);
    DeptTextField->setCueText(QStringLiteral("Admin/Accounting"));
    fw::connectHandler(QStringLiteral("QNServerDialog.DeptTextField_KeyDown"), DeptTextField->keyDown,
                       [this](QString key) { return DeptTextField_KeyDown(key); });
    EmailAddressTextField = makeField(GroupBox2, 169, 422, 202, 100, true);
    EmailAddressTextField->setCueText(QStringLiteral("jane.citizen@example.com"));
    fw::connectHandler(QStringLiteral("QNServerDialog.EmailAddressTextField_KeyDown"), EmailAddressTextField->keyDown,
                       [this](QString key) { return EmailAddressTextField_KeyDown(key); });

    GroupBox3 = makeGroupBox(w, 19, 106, 370, 134, QStringLiteral("Server Information"));
    IPAddressTitleLabel1 = titleLabel(w, GroupBox3, 32, 203, 120, QStringLiteral("IP Address:"));
    LoginTitleLabel1 = titleLabel(w, GroupBox3, 32, 181, 120, QStringLiteral("Server Signature:"));
    ComputerIDTitleLabel1 = titleLabel(w, GroupBox3, 32, 159, 120, QStringLiteral("Server Name:"));
    ServerIPAddressLabel = valueLabel(w, GroupBox3, 167, 203, 201);
    // The server's signature, 32 hexadecimal digits, needs up to 249 pixels
    // at 14 pixels, more than the group has right of the title. Its label is
    // 214 pixels wide, where the digits fit at 12 pixels, and draws a value
    // wider than itself at the largest size that fits.
    ServerSignatureLabel = valueLabel(w, GroupBox3, 167, 181, 214);
    ServerSignatureLabel->setShrinkToFit(true);
    ServerNameLabel = valueLabel(w, GroupBox3, 167, 158, 201);
    OrganizationTitleLabel = titleLabel(w, GroupBox3, 32, 137, 120, QStringLiteral("Organization:"));
    OrganizationLabel = valueLabel(w, GroupBox3, 167, 136, 201);

    DoneButton = makeButton(w, nullptr, 274, 582, QStringLiteral("Done"));
    fw::connectHandler(QStringLiteral("QNServerDialog.DoneButton_Action"), DoneButton->action,
                       [this] { DoneButton_Action(); });
}

void QNServerDialog::createControls1()
{
    QWidget* w = this;
    StatusOffTimer = new fw::Timer(this, QStringLiteral("QNServerDialog.StatusOffTimer"));
    StatusOffTimer->setPeriod(5000);
    StatusOffTimer->setAction([this](fw::Timer&) { StatusOffTimer_Action(); });
    // Two lines tall, down to the row of buttons: a status longer than the
    // line wraps rather than being cut; a one-line status stands where it
    // always did.
    StatusLabel = makeLabel(w, nullptr, 20, 536, 365, 40, QStringLiteral("Status:"), true, Qt::AlignLeft);
    StatusLabel->setMultiline(true);
    // Replaces the vertical centring from makeLabel, which would put a one-line status in the
    // middle of the 40 pixels instead of at the top.
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made here but not started: startInitialDataTimer in the window link sets it to Single, and
    // one second later its handler runs once.
    QNSGetInitialDataTimer = new fw::Timer(this, QStringLiteral("QNServerDialog.QNSGetInitialDataTimer"));
    QNSGetInitialDataTimer->setPeriod(1000);
    QNSGetInitialDataTimer->setAction([this](fw::Timer&) { QNSGetInitialDataTimer_Action(); });
    WriteButton = makeButton(w, nullptr, 20, 582, QStringLiteral("Write"));
    WriteButton->hide();
    fw::connectHandler(QStringLiteral("QNServerDialog.WriteButton_Action"), WriteButton->action,
                       [this] { WriteButton_Action(); });
    ReadButton = makeButton(w, nullptr, 112, 582, QStringLiteral("Read"));
    ReadButton->hide();
    fw::connectHandler(QStringLiteral("QNServerDialog.ReadButton_Action"), ReadButton->action,
                       [this] { ReadButton_Action(); });
}

void QNServerDialog::onOpen()
{
    // The platform's systemInfo must be set before this runs. The local address is read once per
    // call, so the label does not follow a later change by itself.
    const fw::SystemInfo& system = *fw::platform().systemInfo;
    LoginLabel->setText(system.userName());
    IPAddressLabel->setText(qnServerChannel().QNServerSocket().localAddress());
    ComputerNameLabel->setText(system.computerName());
}

// Return and Enter pass every filter: they press Connect, the default
// button.
bool QNServerDialog::IPAddressTextField_KeyDown(const QString& key)
{
    // True refuses the key. One match among the three tests is enough to let it pass, so a Return
    // that is no address text still reaches the default button.
    return !(isAddressText(key) || app::itsAControlKey(key) || app::pressesTheDefaultButton(key));
}

bool QNServerDialog::UserNameTextField_KeyDown(const QString& key)
{
    return !(isValidNameText(key) || app::itsAControlKey(key) || app::pressesTheDefaultButton(key));
}

bool QNServerDialog::DeptTextField_KeyDown(const QString& key)
{
    return !(isValidNameText(key) || app::itsAControlKey(key) || app::pressesTheDefaultButton(key));
}

bool QNServerDialog::EmailAddressTextField_KeyDown(const QString& key)
{
    return !(isValidEmailText(key) || app::itsAControlKey(key) || app::pressesTheDefaultButton(key));
}

// Shows the wheel before sending, because a refused command takes it down during the send; shown
// afterwards it would go on turning. The fields are not passed along: the window link's
// addressField and its companions give their text. The result is true only for a command that went
// out, and the handlers below do not use it.
bool QNServerDialog::sendFromWindow(int code, bool shortTimeout, fw::ProgressWheel* wheel, const QString& sentStatus)
{
    if (wheel)
        wheel->show();
    // The status line says what became of it; a command refused leaves
    // nothing pending and no wheel turning.
    return sendSettingsWindowCommand(code, shortTimeout, sentStatus) == QNSSent::Sent;
}

void QNServerDialog::ConnectWithQNSButton_Action()
{
    sendFromWindow(kQNSValidate, true, ConnectProgressWheel, QStringLiteral("Attempting to connect to QN Server..."));
}

void QNServerDialog::RegisterWithQNSButton_Action()
{
    sendFromWindow(kQNSUserLogin, true, RegisterProgressWheel,
                   QStringLiteral("Registering user details with QN Server..."));
}

void QNServerDialog::QNSGetInitialDataTimer_Action()
{
    // The same command as Read, but with the short time-out off and the Register wheel showing.
    sendFromWindow(kQNSReadData, false, RegisterProgressWheel,
                   QStringLiteral("Retrieving user data from QN Server..."));
}

void QNServerDialog::ReadButton_Action()
{
    sendFromWindow(kQNSReadData, true, nullptr, QStringLiteral("Attempting to read data from QN Server..."));
}

void QNServerDialog::WriteButton_Action()
{
    sendFromWindow(kQNSWriteData, true, nullptr, QStringLiteral("Attempting to write data to QN Server..."));
}

// The caption is also the button's state: once the link's setDoneCaption has made it "Quit", a
// press asks the shell to quit as well. The comparison is exact, so the caption text and this test
// must change together.
void QNServerDialog::DoneButton_Action()
{
    if (DoneButton->caption() == QLatin1String("Quit"))
        links().shell->setCustomQuitImmediately();
    // Runs in both cases. The window is hidden, not closed, so its controls and their text stay
    // for the next showing.
    hide();
}

void QNServerDialog::StatusOffTimer_Action() {}

void QNServerDialog::setStatusLabel(const QString& status)
{
    // Callers pass the bare text: "Connected" shows as "Status: Connected".
    StatusLabel->setText(QStringLiteral("Status: ") + status);
    StatusOffTimer->setMode(fw::Timer::Single);
}

// The window link uses the control pointers as soon as it has this reference, so layoutControls
// must have run by the time it returns.
QNServerDialog& qnServerDialogInstance()
{
    return fw::instance<QNServerDialog>();
}

} // namespace server
