// The preferences window as a whole: its controls, accessor, Open and Close
// events and the filling of its controls from the settings. The handlers
// live in preference_changes.cpp (settings, key filters, help, Close),
// user_accounts.cpp and appearance.cpp (skins, button style, transparency).
#include "prefs/ui/preferences_dialog.h"

#include "framework/ui/builders.h"

#include "app/ui/utilities.h"
#include "framework/loop/dispatch.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/ui/application.h"
#include "store/store_state.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

namespace prefs {

namespace t = fw::text;

namespace {

constexpr int kTextSize = 12;

template <class C>
C* place(C* control, QWidget* group, int left, int top, int width, int height)
{
    // Positions are the window's; a control inside a group box is placed
    // relative to the box.
    if (group)
        control->setGeometry(left - group->x(), top - group->y(), width, height);
    else
        control->setGeometry(left, top, width, height);
    return control;
}

template <class C>
C* sized(C* control, bool standardSize = false)
{
    if (!standardSize)
        control->setTextSize(kTextSize);
    return control;
}

fw::Label* makeLabel(QWidget* parent, QWidget* group, const QString& text, int left, int top, int width, int height)
{
    auto* label = sized(place(new fw::Label(group ? group : parent), group, left, top, width, height));
    label->setText(text);
    return label;
}

fw::TextField* makeField(QWidget* parent, QWidget* group, int limit, int left, int top, int width, int height,
                         bool standardSize = false)
{
    auto* field =
        sized(place(new fw::TextField(group ? group : parent), group, left, top, width, height), standardSize);
    field->setLimitText(limit);
    return field;
}

fw::CheckBox* makeCheckBox(QWidget* parent, const QString& caption, QWidget* group, int left, int top, int width,
                           int height)
{
    return sized(place(new fw::CheckBox(group ? group : parent, caption), group, left, top, width, height));
}

fw::RadioButton* makeRadio(QWidget* group, const QString& caption, int left, int top, int width, int height)
{
    return sized(place(new fw::RadioButton(group, caption), group, left, top, width, height));
}

template <class C>
void bindAction(PreferencesDialog* w, C* control, const QString& name, void (PreferencesDialog::*handler)(C&))
{
    fw::connectHandler(QStringLiteral("PreferencesDialog.") + name + QStringLiteral("_Action"), control->action,
                       [w, control, handler] { (w->*handler)(*control); });
}

template <class C>
void bindChange(PreferencesDialog* w, C* control, const QString& name, void (PreferencesDialog::*handler)(C&))
{
    fw::connectHandler(QStringLiteral("PreferencesDialog.") + name + QStringLiteral("_Change"), control->change,
                       [w, control, handler] { (w->*handler)(*control); });
}

void bindKeys(PreferencesDialog* w, fw::TextField* field, const QString& name,
              bool (PreferencesDialog::*filter)(fw::TextField&, const QString&))
{
    fw::connectHandler(QStringLiteral("PreferencesDialog.") + name + QStringLiteral("_KeyDown"), field->keyDown,
                       [w, field, filter](QString key) { return (w->*filter)(*field, key); });
}

} // namespace

PreferencesDialog::PreferencesDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::layoutControls()
{
    Layout();
    CreateControls();
}

void PreferencesDialog::Layout()
{
    setTitle(QStringLiteral("Preferences"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setBounds(left(), top(), kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
}

void PreferencesDialog::CreateControls()
{
    CreateControls0();
    CreateControls1();
}

void PreferencesDialog::CreateControls0()
{
    QWidget* w = content();
    using Self = PreferencesDialog;

    // User login accounts, in the system's standard text size.
    UserAccountGroupBox_ = place(new fw::GroupBox(w, QStringLiteral("User Login Accounts")), nullptr, 21, 199, 261, 98);
    QWidget* accounts = UserAccountGroupBox_;
    UserAccountPopupMenu_ = place(new fw::PopupMenu(accounts), accounts, 38, 263, 120, 20);
    AddUserAccountButton_ = place(new fw::BevelButton(accounts, QStringLiteral("+")), accounts, 170, 229, 22, 22);
    UserAccountField_ = makeField(w, accounts, 20, 38, 230, 120, 22, /*standardSize=*/true);
    DeleteUserAccountButton_ = place(new fw::BevelButton(accounts, QStringLiteral("-")), accounts, 170, 262, 22, 22);

    StaticText2_ = makeLabel(w, nullptr, QStringLiteral("Skin:"), 313, 255, 130, 20);
    SkinMenu_ = sized(place(new fw::PopupMenu(w), nullptr, 313, 277, 198, 20));
    SkinMenu_->addRows({ QStringLiteral("Brushed Platinum"), QStringLiteral("White Marble") });
    SkinMenu_->setListIndex(0);

    MaskPasswordsCheckBox_ = makeCheckBox(w, QStringLiteral("Mask Passwords"), nullptr, 303, 14, 200, 20);

    HelpText_ = makeLabel(w, nullptr, QString(), 21, 317, 270, 70);
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    AutoSyncCheckBox_ = makeCheckBox(w, QStringLiteral("Auto-Sync To Desktop"), nullptr, 303, 78, 200, 20);

    PrefCloseButton_ = sized(place(new fw::PushButton(w, QStringLiteral("Close")), nullptr, 427, 362, 80, 25));
    setDefaultButton(PrefCloseButton_);

    AutoLockTimeField_ = makeField(w, nullptr, 4, 305, 46, 40, 22);
    AutoLockTimeField_->setText(QStringLiteral("1200"));
    AutoLockTimeText_ = makeLabel(w, nullptr, QStringLiteral("Second Auto-Lock Time"), 350, 47, 150, 20);

    // Password generator.
    GroupBox2_ = sized(place(new fw::GroupBox(w, QStringLiteral("Password Generator")), nullptr, 22, 12, 262, 113));
    QWidget* generator = GroupBox2_;
    StaticText3_ = makeLabel(w, generator, QStringLiteral("Size:"), 191, 42, 80, 20);
    PasswordSizeField_ = makeField(w, generator, 3, 191, 65, 40, 22);
    HexadecimalRadioButton_ = makeRadio(generator, QStringLiteral("Hexadecimal"), 38, 88, 120, 20);
    AlphanumericRadioButton_ = makeRadio(generator, QStringLiteral("Alphanumeric"), 38, 43, 120, 20);
    NumericRadioButton_ = makeRadio(generator, QStringLiteral("Numeric"), 38, 66, 120, 20);

    // User name and password transfers.
    GroupBox3_ =
        sized(place(new fw::GroupBox(w, QStringLiteral("Username/Password Transfers")), nullptr, 303, 114, 219, 134));
    QWidget* transfers = GroupBox3_;
    CopyToClipboardRadioButton_ = makeRadio(transfers, QStringLiteral("Copy To Clipboard"), 319, 145, 180, 20);
    DragAndDropRadioButton_ = makeRadio(transfers, QStringLiteral("Drag And Drop"), 319, 168, 180, 20);
    TimedPasteRadioButton_ = makeRadio(transfers, QStringLiteral("Timed Paste"), 319, 191, 107, 20);
    TimedPasteField_ = makeField(w, transfers, 1, 430, 190, 40, 22);
    SecondsText_ = makeLabel(w, transfers, QStringLiteral("Secs."), 475, 191, 39, 20);
    AutoEnterKeyPressCheckBox_ = makeCheckBox(w, QStringLiteral("Auto-Enter Key Press"), transfers, 337, 218, 178, 20);

    GetNewsOnLaunchCheckBox_ = makeCheckBox(w, QStringLiteral("Get Latest News On Launch"), nullptr, 38, 136, 240, 20);

    StaticText4_ = makeLabel(w, nullptr, QStringLiteral("Button Style:"), 313, 304, 130, 20);
    ButtonStyleMenu_ = sized(place(new fw::PopupMenu(w), nullptr, 313, 326, 198, 20));
    ButtonStyleMenu_->addRows({ QStringLiteral("Aqua"), QStringLiteral("Sketch"), QStringLiteral("WinXP") });
    ButtonStyleMenu_->setListIndex(0);
    // A window built again later lists the loaded custom sets as well, so
    // its Close keeps a custom style.
    themes::listCustomButtonSets(*ButtonStyleMenu_);

    TransparencyTitleText_ = makeLabel(w, nullptr, QStringLiteral("Transparency: 0%"), 40, 161, 140, 20);

    // Handlers, in the order of the controls.
#define QW_HOVER(Name)                                                                                                 \
    fw::bindHover(this, Name##_, QStringLiteral("PreferencesDialog." #Name), &Self::Name##_MouseEnter,                 \
                  &Self::Name##_MouseExit)
    bindChange(this, UserAccountPopupMenu_, QStringLiteral("UserAccountPopupMenu"), &Self::UserAccountPopupMenu_Change);
    QW_HOVER(UserAccountPopupMenu);
    QW_HOVER(AddUserAccountButton);
    bindAction(this, AddUserAccountButton_, QStringLiteral("AddUserAccountButton"), &Self::AddUserAccountButton_Action);
    bindKeys(this, UserAccountField_, QStringLiteral("UserAccountField"), &Self::UserAccountField_KeyDown);
    QW_HOVER(UserAccountField);
    QW_HOVER(DeleteUserAccountButton);
    bindAction(this, DeleteUserAccountButton_, QStringLiteral("DeleteUserAccountButton"),
               &Self::DeleteUserAccountButton_Action);
    QW_HOVER(SkinMenu);
    bindChange(this, SkinMenu_, QStringLiteral("SkinMenu"), &Self::SkinMenu_Change);
    QW_HOVER(MaskPasswordsCheckBox);
    bindAction(this, MaskPasswordsCheckBox_, QStringLiteral("MaskPasswordsCheckBox"),
               &Self::MaskPasswordsCheckBox_Action);
    QW_HOVER(AutoSyncCheckBox);
    bindAction(this, AutoSyncCheckBox_, QStringLiteral("AutoSyncCheckBox"), &Self::AutoSyncCheckBox_Action);
    QW_HOVER(PrefCloseButton);
    bindAction(this, PrefCloseButton_, QStringLiteral("PrefCloseButton"), &Self::PrefCloseButton_Action);
    QW_HOVER(AutoLockTimeField);
    bindKeys(this, AutoLockTimeField_, QStringLiteral("AutoLockTimeField"), &Self::AutoLockTimeField_KeyDown);
    QW_HOVER(PasswordSizeField);
    bindKeys(this, PasswordSizeField_, QStringLiteral("PasswordSizeField"), &Self::PasswordSizeField_KeyDown);
    QW_HOVER(HexadecimalRadioButton);
    bindAction(this, HexadecimalRadioButton_, QStringLiteral("HexadecimalRadioButton"),
               &Self::HexadecimalRadioButton_Action);
    QW_HOVER(AlphanumericRadioButton);
    bindAction(this, AlphanumericRadioButton_, QStringLiteral("AlphanumericRadioButton"),
               &Self::AlphanumericRadioButton_Action);
    QW_HOVER(NumericRadioButton);
    bindAction(this, NumericRadioButton_, QStringLiteral("NumericRadioButton"), &Self::NumericRadioButton_Action);
    QW_HOVER(CopyToClipboardRadioButton);
    bindAction(this, CopyToClipboardRadioButton_, QStringLiteral("CopyToClipboardRadioButton"),
               &Self::CopyToClipboardRadioButton_Action);
    QW_HOVER(DragAndDropRadioButton);
    bindAction(this, DragAndDropRadioButton_, QStringLiteral("DragAndDropRadioButton"),
               &Self::DragAndDropRadioButton_Action);
    QW_HOVER(TimedPasteRadioButton);
    bindAction(this, TimedPasteRadioButton_, QStringLiteral("TimedPasteRadioButton"),
               &Self::TimedPasteRadioButton_Action);
    QW_HOVER(TimedPasteField);
    bindKeys(this, TimedPasteField_, QStringLiteral("TimedPasteField"), &Self::TimedPasteField_KeyDown);
    QW_HOVER(AutoEnterKeyPressCheckBox);
    bindAction(this, AutoEnterKeyPressCheckBox_, QStringLiteral("AutoEnterKeyPressCheckBox"),
               &Self::AutoEnterKeyPressCheckBox_Action);
    QW_HOVER(GetNewsOnLaunchCheckBox);
    bindAction(this, GetNewsOnLaunchCheckBox_, QStringLiteral("GetNewsOnLaunchCheckBox"),
               &Self::GetNewsOnLaunchCheckBox_Action);
    QW_HOVER(ButtonStyleMenu);
    bindChange(this, ButtonStyleMenu_, QStringLiteral("ButtonStyleMenu"), &Self::ButtonStyleMenu_Change);
}

void PreferencesDialog::CreateControls1()
{
    using Self = PreferencesDialog;
    TransparencySlider_ = place(new fw::Slider(content()), nullptr, 183, 165, 100, 16);
    TransparencySlider_->setMinimum(0);
    TransparencySlider_->setMaximum(6);
    TransparencySlider_->setSingleStep(1);
    TransparencySlider_->setPageStep(20);
    TransparencySlider_->setTracking(true);
    fw::connectHandler(QStringLiteral("PreferencesDialog.TransparencySlider_ValueChanged"),
                       TransparencySlider_->valueChanged,
                       [this] { TransparencySlider_ValueChanged(*TransparencySlider_); });
    QW_HOVER(TransparencySlider);
#undef QW_HOVER
}

void PreferencesDialog::Event_Open()
{
    // During the start-up the window is created empty: the loader, the
    // defaults and the document event fill it. A window built later (after
    // the user closed the previous one) fills itself, unless the program is
    // quitting: then it is only asked for a control, and filling it would
    // build the main and floater windows again.
    if (!store::state().StartupComplete || fw::Application::quitting())
        return;
    buildSkinsMenu();
    setOtherPrefControls();
    refillFromSettings();
    hideUnofferedControls();
}

void PreferencesDialog::Event_Close()
{
    transfer::state().isModalDialogOpen = false;
}

void PreferencesDialog::setOtherPrefControls()
{
    const store::StoreState& s = store::state();
    AutoLockTimeField_->setText(fw::format(s.AutoLockTime / 1000.0, u"#"));
    MaskPasswordsCheckBox_->setValue(s.MaskPasswords);
    AutoSyncCheckBox_->setValue(s.AutoSyncToDesktop);
}

void PreferencesDialog::refillFromSettings()
{
    const store::StoreState& s = store::state();
    selectGeneratorRadioButton(s.PasswordGeneratorType);
    selectTransferRadioButton(s.UsernamePasswordTransferType);
    PasswordSizeField_->setText(fw::format(s.PasswordSize, u"#"));
    TimedPasteField_->setText(fw::format(s.TimedPasteTime, u"#"));
    AutoEnterKeyPressCheckBox_->setValue(s.AutoEnterKeyPress);
    GetNewsOnLaunchCheckBox_->setValue(s.GetNewsOnLaunch);

    // The style menu shows the style in force; its selection must not apply
    // it again.
    const QString style = s.ButtonStyle;
    for (int row = 0; row < ButtonStyleMenu_->listCount(); ++row) {
        if (t::eq(ButtonStyleMenu_->list(row), style)) {
            themes::state().isButtonStyleChangeSuppressed = true;
            ButtonStyleMenu_->setListIndex(row);
            themes::state().isButtonStyleChangeSuppressed = false;
            break;
        }
    }
    TransparencySlider_->setValue(s.WindowTransparency);
}

// A button turned on from code raises its Action, which writes the button's
// own word; the setting keeps the word it holds (the defaults' and the
// loader's "Alphanumeric", say), which names the same choice.
void PreferencesDialog::selectGeneratorRadioButton(const QString& type)
{
    QString& setting = store::state().PasswordGeneratorType;
    const QString word = setting;
    if (t::eq(type, u"Hexadecimal"))
        HexadecimalRadioButton_->setValue(true);
    else if (t::eq(type, u"Numeric"))
        NumericRadioButton_->setValue(true);
    else
        AlphanumericRadioButton_->setValue(true);
    setting = word;
}

void PreferencesDialog::selectTransferRadioButton(const QString& type)
{
    QString& setting = store::state().UsernamePasswordTransferType;
    const QString word = setting;
    if (t::eq(type, u"TimedPaste"))
        TimedPasteRadioButton_->setValue(true);
    else if (t::eq(type, u"DragAndDrop"))
        DragAndDropRadioButton_->setValue(true);
    else
        CopyToClipboardRadioButton_->setValue(true);
    setting = word;
}

void PreferencesDialog::hideUnofferedControls()
{
    if (!app::isMacOSX()) {
        TransparencySlider_->hide();
        TransparencyTitleText_->hide();
    }
    AutoSyncCheckBox_->hide();
    GetNewsOnLaunchCheckBox_->hide();
    UserAccountGroupBox_->hide();
}

bool PreferencesDialog::itsAControlKey(const QString& key) const
{
    return app::itsAControlKey(key);
}

PreferencesDialog& preferencesDialogInstance()
{
    return fw::instance<PreferencesDialog>();
}

} // namespace prefs
