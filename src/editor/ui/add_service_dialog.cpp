#include "editor/ui/add_service_dialog.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/ui/app_state.h"
#include "app/ui/quit_guard.h"
#include "editor/export_jobs.h"
#include "editor/service_save.h"
#include "framework/platform.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/locale_texts.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/modal.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/main_window.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "store/service_limits.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "transfer/transfer_state.h"

namespace editor {

namespace t = fw::text;

namespace {

constexpr int kTextSize = 12;

// KeyDown for a combo box, which the framework's combo box does not carry,
// and its typing limit. Key presses reach either the box or its text field
// (the box hands the ones it does not use to the field directly), so the
// filter watches both.
class ComboKeyFilter : public QObject {
public:
    ComboKeyFilter(fw::ComboBox* box, int limit)
        : QObject(box)
        , box_(box)
        , limit_(limit)
    {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    fw::Event<bool(QString)> keyDown;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString key = fw::keyText(k);
        if (!key.isEmpty() && keyDown.raise(key))
            return true;
        const QString typed = k->text();
        if (limit_ <= 0 || typed.isEmpty() || typed[0].unicode() < 32 || typed[0].unicode() == 127)
            return false;
        const QLineEdit* field = box_->lineEdit();
        return field->text().size() - field->selectedText().size() + typed.size() > limit_;
    }

private:
    fw::ComboBox* box_;
    int limit_;
};

// The press that opened the category list has no release of its own: once
// the list has closed and its pick has been handled, the release is raised.
class ListClosedFilter : public QObject {
public:
    ListClosedFilter(fw::ComboBox* box, std::function<void()> released)
        : QObject(box)
        , released_(std::move(released))
    {
        box->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, released_, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> released_;
};

// Sets a control's place without showing it.
template <class C>
C* placeAt(C* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

fw::Label* makeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = placeAt(new fw::Label(parent), left, top, width, height);
    label->setTextSize(kTextSize);
    label->setText(text);
    return label;
}

fw::TextField* makeField(QWidget* parent, int limit, int left, int top, int width, int height)
{
    auto* field = placeAt(new fw::TextField(parent), left, top, width, height);
    field->setTextSize(kTextSize);
    field->setLimitText(limit);
    return field;
}

fw::ComboBox* makeCombo(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = placeAt(new fw::ComboBox(parent), left, top, width, height);
    box->setTextSize(kTextSize);
    return box;
}

bool controlHeld()
{
    const auto& keyboard = fw::platform().keyboard;
    return keyboard && keyboard->control();
}

// The first row of a row control whose text equals the text; -1 for none.
int rowOf(const fw::RowControl& rows, const QString& text)
{
    for (int r = 0; r < rows.listCount(); ++r)
        if (t::eq(rows.list(r), text))
            return r;
    return -1;
}

void choosePairedRow(fw::ComboBox& box, fw::PopupMenu& popup, const QString& text)
{
    const int row = rowOf(box, text);
    if (row < 0)
        return;
    box.setListIndex(row);
    // A row chosen before and typed over since shows its text again.
    if (box.text() != box.list(row))
        box.setText(box.list(row));
    if (row < popup.listCount())
        popup.setListIndex(row);
}

// After a drop on the floater's box the floater comes back; either way the
// drop is over.
void endDropBoxUse()
{
    mainwindow::ServiceListState& list = mainwindow::listState();
    if (list.EditorFromDropBox && list.DropBoxOnFloater)
        mainwindow::mainWindowInstance().doExpandButtonAction();
    list.EditorFromDropBox = false;
    list.DropBoxOnFloater = false;
}

void holdIdleLockAndJobs()
{
    app::state().AutoLockSuspended = true;
    transfer::state().isModalDialogOpen = true;
}

} // namespace

// --- CanvasButtonClass ---

CanvasButtonClass::CanvasButtonClass(QWidget* parent)
    : fw::PictureButton(parent)
{
}

void CanvasButtonClass::mousePressEvent(QMouseEvent* e)
{
    contextual_ = e->button() == Qt::RightButton;
    fw::PictureButton::mousePressEvent(e);
    contextual_ = false;
}

void CanvasButtonClass::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    contextualClick(e->pos().x(), e->pos().y());
}

void CanvasButtonClass::contextualClick(int x, int y)
{
    if (!constructContextualMenu.isBound())
        return;
    fw::MenuSpec menu;
    constructContextualMenu.raise(menu, x, y);
    if (menu.items.empty())
        return;
    if (const auto chosen = fw::choosePopup(menu, mapToGlobal(QPoint(x, y))))
        contextualMenuAction.raise(*chosen);
}

// --- Construction ---

AddServiceDialog::AddServiceDialog()
    : fw::Window(fw::WindowKind::MovableModal, true)
{
}

AddServiceDialog::~AddServiceDialog() = default;

void AddServiceDialog::layoutControls()
{
    Layout();
    CreateControls();
}

void AddServiceDialog::onOpen()
{
    DisplayPasswordButton_Open(DisplayPasswordButton());
    GenerateRandomButton_Open(GenerateRandomButton());
    Event_Open();
}

void AddServiceDialog::Layout()
{
    setTitle(QString());
    setBounds(left(), top(), kNormalWidth, kHeight);
    setFixedSize(kNormalWidth, kHeight);
}

void AddServiceDialog::CreateControls()
{
    CreateControls0();
}

void AddServiceDialog::setLayoutWidth(int windowWidth, int notesWidth)
{
    setFixedSize(windowWidth, kHeight);
    setWidth(windowWidth);
    NotesField().resize(notesWidth, NotesField().height());
}

void AddServiceDialog::CreateControls0()
{
    QWidget* w = content();

    ServiceNameField_ = makeField(w, store::kServiceNameLimit, 144, 14, 195, 22);
    ServiceCategoryComboBox_ = makeCombo(w, 144, 48, 176, 22);
    UsernameField_ = makeField(w, store::kUsernameLimit, 144, 142, 195, 22);
    PasswordField_ = makeField(w, store::kPasswordLimit, 144, 176, 135, 22);
    PasswordField_->setPassword(true);
    WebAddressField_ = makeField(w, store::kWebAddressLimit, 144, 210, 195, 22);

    NotesField_ = placeAt(new fw::TextArea(w), 358, 73, 240, 207);
    NotesField_->setTextSize(kTextSize);
    NotesField_->setLimitText(store::kNotesLimit);
    NotesField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NotesField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    StaticText1_ = makeLabel(w, QStringLiteral("Name:"), 18, 13, 90, 20);
    NotesTitleText_ = makeLabel(w, QStringLiteral("Notes:"), 358, 49, 240, 20);
    NotesTitleText_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    CancelButton_ = placeAt(new fw::PushButton(w, QStringLiteral("Cancel")), 529, 297, 69, 25);
    CancelButton_->setTextSize(kTextSize);
    SaveButton_ = placeAt(new fw::PushButton(w, QStringLiteral("Save")), 358, 297, 69, 25);
    SaveButton_->setTextSize(kTextSize);

    HelpText_ = makeLabel(w, QString(), 18, 245, 321, 90);
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    WebAddressTitleText_ = makeLabel(w, QStringLiteral("Web Address:"), 18, 209, 90, 20);
    StaticText3_ = makeLabel(w, QStringLiteral("Category:"), 18, 49, 90, 20);

    UsernameTypeMenu_ = placeAt(new fw::PopupMenu(w), 18, 142, 115, 20);
    UsernameTypeMenu_->setTextSize(kTextSize);
    UsernameTypeMenu_->addRows({ QStringLiteral("Username:"), QStringLiteral("Name:"), QStringLiteral("Account No:"),
                                 QStringLiteral("Access No:") });
    UsernameTypeMenu_->setListIndex(0);
    PasswordTypeMenu_ = placeAt(new fw::PopupMenu(w), 18, 176, 115, 20);
    PasswordTypeMenu_->setTextSize(kTextSize);
    PasswordTypeMenu_->addRows({ QStringLiteral("Password:"), QStringLiteral("Serial No:"),
                                 QStringLiteral("Runtime Key:"), QStringLiteral("PIN:"), QStringLiteral("Code:") });
    PasswordTypeMenu_->setListIndex(0);

    LastModifiedText_ = makeLabel(w, QStringLiteral("Last Modified:"), 358, 15, 240, 20);

    DisplayPasswordTimer_ = new fw::Timer(this, QStringLiteral("DisplayPasswordTimer"));
    DisplayPasswordTimer_->setPeriod(15000);
    DisplayPasswordTimer_->setMode(fw::Timer::Off);
    maskWhenHidden_ = std::make_unique<lock::MaskWhenHidden>(*this, [this] {
        displayPWTimerAction();
        DisplayPasswordTimer().setMode(fw::Timer::Off);
    });

    DisplayPasswordButton_ = placeAt(new CanvasButtonClass(w), 283, 173, 26, 26);
    GenerateRandomButton_ = placeAt(new CanvasButtonClass(w), 319, 173, 26, 26);

    ServiceCategoryPopupMenu_ = placeAt(new fw::PopupMenu(w), 420, 313, 196, 20);
    ServiceCategoryPopupMenu_->hide();

    CategoryMSBSubComboBox_ = makeCombo(w, 153, 78, 176, 22);
    CategoryMSBSubComboBox_->hide();
    CategoryLSBSubComboBox_ = makeCombo(w, 163, 108, 176, 22);
    CategoryLSBSubComboBox_->hide();

    TextclipCheckBox_ = placeAt(new fw::CheckBox(w, QStringLiteral("Textclip")), 356, 48, 100, 20);

    const QList<QWidget*> focusOrder = { ServiceNameField_,       ServiceCategoryComboBox_,
                                         CategoryMSBSubComboBox_, CategoryLSBSubComboBox_,
                                         UsernameField_,          PasswordField_,
                                         WebAddressField_,        NotesField_,
                                         CancelButton_,           SaveButton_,
                                         UsernameTypeMenu_,       PasswordTypeMenu_,
                                         TextclipCheckBox_ };
    for (int i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);

        // Events.
#define QUENDREL_HOVER(control, Name)                                                                                  \
    fw::bindHover(this, control, #Name, &AddServiceDialog::Name##_MouseEnter, &AddServiceDialog::Name##_MouseExit)
    auto* nameField = ServiceNameField_;
    QUENDREL_HOVER(nameField, ServiceNameField);
    fw::connectHandler("ServiceNameField_KeyDown", nameField->keyDown,
                       [this, nameField](QString key) { return ServiceNameField_KeyDown(*nameField, key); });

    auto* category = ServiceCategoryComboBox_;
    QUENDREL_HOVER(category, ServiceCategoryComboBox);
    fw::connectHandler("ServiceCategoryComboBox_Change", category->change,
                       [this, category] { ServiceCategoryComboBox_Change(*category); });
    fw::connectHandler("ServiceCategoryComboBox_TextChanged", category->textChange,
                       [this, category] { ServiceCategoryComboBox_TextChanged(*category); });
    fw::connectHandler("ServiceCategoryComboBox_MouseDown", category->mouseDown,
                       [this, category](int x, int y) { return ServiceCategoryComboBox_MouseDown(*category, x, y); });
    auto* categoryKeys = new ComboKeyFilter(category, kCategoryNameLimit);
    fw::connectHandler("ServiceCategoryComboBox_KeyDown", categoryKeys->keyDown,
                       [this, category](QString key) { return ServiceCategoryComboBox_KeyDown(*category, key); });
    new ListClosedFilter(category, [this, category] {
        fw::dispatch("ServiceCategoryComboBox_MouseUp", [&] { ServiceCategoryComboBox_MouseUp(*category, -1, -1); });
    });

    auto* user = UsernameField_;
    QUENDREL_HOVER(user, UsernameField);
    auto* password = PasswordField_;
    QUENDREL_HOVER(password, PasswordField);
    auto* web = WebAddressField_;
    QUENDREL_HOVER(web, WebAddressField);
    auto* notes = NotesField_;
    QUENDREL_HOVER(notes, NotesField);
    fw::connectHandler("NotesField_KeyDown", notes->keyDown,
                       [this, notes](QString key) { return NotesField_KeyDown(*notes, key); });

    auto* cancel = CancelButton_;
    QUENDREL_HOVER(cancel, CancelButton);
    fw::connectHandler("CancelButton_Action", cancel->action, [this, cancel] { CancelButton_Action(*cancel); });
    auto* save = SaveButton_;
    QUENDREL_HOVER(save, SaveButton);
    fw::connectHandler("SaveButton_Action", save->action, [this, save] { SaveButton_Action(*save); });

    auto* userTitle = UsernameTypeMenu_;
    QUENDREL_HOVER(userTitle, UsernameTypeMenu);
    auto* passwordTitle = PasswordTypeMenu_;
    QUENDREL_HOVER(passwordTitle, PasswordTypeMenu);

    fw::connectHandler("DisplayPasswordTimer.Action", DisplayPasswordTimer_->actionEvent,
                       [this](fw::Timer& timer) { DisplayPasswordTimer_Action(timer); });

    auto* unmask = DisplayPasswordButton_;
    fw::connectHandler("DisplayPasswordButton_MouseDown", unmask->mouseDown,
                       [this, unmask](int x, int y) { return DisplayPasswordButton_MouseDown(*unmask, x, y); });
    fw::connectHandler("DisplayPasswordButton_MouseUp", unmask->mouseUp,
                       [this, unmask](int x, int y) { DisplayPasswordButton_MouseUp(*unmask, x, y); });
    QUENDREL_HOVER(unmask, DisplayPasswordButton);
    fw::connectHandler("DisplayPasswordButton_Action", unmask->action,
                       [this, unmask] { DisplayPasswordButton_Action(*unmask); });

    auto* generate = GenerateRandomButton_;
    fw::connectHandler("GenerateRandomButton_MouseDown", generate->mouseDown,
                       [this, generate](int x, int y) { return GenerateRandomButton_MouseDown(*generate, x, y); });
    fw::connectHandler("GenerateRandomButton_MouseUp", generate->mouseUp,
                       [this, generate](int x, int y) { GenerateRandomButton_MouseUp(*generate, x, y); });
    QUENDREL_HOVER(generate, GenerateRandomButton);
    fw::connectHandler("GenerateRandomButton_Action", generate->action,
                       [this, generate] { GenerateRandomButton_Action(*generate); });
    fw::connectHandler("GenerateRandomButton_ConstructContextualMenu", generate->constructContextualMenu,
                       [this, generate](fw::MenuSpec& base, int x, int y) {
                           return GenerateRandomButton_ConstructContextualMenu(*generate, base, x, y);
                       });
    fw::connectHandler("GenerateRandomButton_ContextualMenuAction", generate->contextualMenuAction,
                       [this, generate](fw::ChosenMenuItem item) {
                           return GenerateRandomButton_ContextualMenuAction(*generate, item);
                       });

    auto* upper = CategoryMSBSubComboBox_;
    QUENDREL_HOVER(upper, CategoryMSBSubComboBox);
    fw::connectHandler("CategoryMSBSubComboBox_Change", upper->change,
                       [this, upper] { CategoryMSBSubComboBox_Change(*upper); });
    auto* upperKeys = new ComboKeyFilter(upper, 0);
    fw::connectHandler("CategoryMSBSubComboBox_KeyDown", upperKeys->keyDown,
                       [this, upper](QString key) { return CategoryMSBSubComboBox_KeyDown(*upper, key); });
    auto* lower = CategoryLSBSubComboBox_;
    QUENDREL_HOVER(lower, CategoryLSBSubComboBox);
    auto* lowerKeys = new ComboKeyFilter(lower, 0);
    fw::connectHandler("CategoryLSBSubComboBox_KeyDown", lowerKeys->keyDown,
                       [this, lower](QString key) { return CategoryLSBSubComboBox_KeyDown(*lower, key); });

    auto* textclip = TextclipCheckBox_;
    fw::connectHandler("TextclipCheckBox_Action", textclip->action,
                       [this, textclip] { TextclipCheckBox_Action(*textclip); });
    QUENDREL_HOVER(textclip, TextclipCheckBox);
#undef QUENDREL_HOVER

    const struct {
        QWidget* control;
        fw::Event<void()>& limitReached;
        const char* event;
        const char* field;
        int limit;
    } limited[] = {
        { nameField, nameField->limitReached, "ServiceNameField_LimitReached", "name", store::kServiceNameLimit },
        { user, user->limitReached, "UsernameField_LimitReached", "user name", store::kUsernameLimit },
        { password, password->limitReached, "PasswordField_LimitReached", "password", store::kPasswordLimit },
        { web, web->limitReached, "WebAddressField_LimitReached", "web address", store::kWebAddressLimit },
        { notes, notes->limitReached, "NotesField_LimitReached", "notes", store::kNotesLimit },
    };
    for (const auto& l : limited)
        fw::connectHandler(QLatin1String(l.event), l.limitReached,
                           [this, control = l.control, field = QLatin1String(l.field), limit = l.limit] {
                               tellLimitReached(*control, field, limit);
                           });
}

void AddServiceDialog::tellLimitReached(const QWidget& control, const QString& field, int limit)
{
    const QString holds = field == QLatin1String("notes") ? QStringLiteral(" hold") : QStringLiteral(" holds");
    HelpText().setText(QStringLiteral("The ") + field + holds + QStringLiteral(" at most ") + fw::format(limit, u"#")
                       + QStringLiteral(" characters: the rest was left out."));
    HelpText().setTextColor(app::state().HelpTextAlertColor);
    limitToldFor_ = &control;
    limitToldAt_ = QCursor::pos();
}

AddServiceDialog& addServiceDialogInstance()
{
    return fw::instance<AddServiceDialog>();
}

// --- Openings ---

void AddServiceDialog::unmaskWhenControlHeld()
{
    if (!controlHeld())
        return;
    PasswordField().setPassword(false);
    DisplayPasswordTimer().setMode(fw::Timer::Single);
}

void AddServiceDialog::placeNextToMainWindow()
{
    const mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    setTop(main.top() + 20);
    setLeft(main.left() + 20);
}

void AddServiceDialog::performEditOpening()
{
    unmaskWhenControlHeld();
    if (isVisible())
        return;

    int32_t& edited = mainwindow::listState().EditServiceIndex;
    edited = store::findSelectedServiceIndex();
    if (edited < 0) {
        const QString cr(QChar(13));
        store::reportError(QStringLiteral("Nothing to edit.") + cr + cr
                           + QStringLiteral("A valid service name has not been selected."));
        return;
    }
    setTitle(QStringLiteral("Edit Service"));
    SaveButton().setCaption(QStringLiteral("Update"));
    clearHelpLine();
    ServiceIndex = edited;

    const store::ServiceRecordClass& r = store::state().Services.at(edited);
    ServiceNameField().setText(r.ServiceName);

    const QString& pair = r.ServiceType;
    const int userRow = rowOf(UsernameTypeMenu(), t::nthField(pair, u"/", 1) + u':');
    if (userRow >= 0)
        UsernameTypeMenu().setListIndex(userRow);
    const int passwordRow = rowOf(PasswordTypeMenu(), t::nthField(pair, u"/", 2) + u':');
    if (passwordRow >= 0)
        PasswordTypeMenu().setListIndex(passwordRow);

    UsernameField().setText(r.ServiceUsername);
    PasswordField().setText(r.ServicePassword);
    const QString notes = t::replaceAllExact(r.ServiceNotes, u"\t", u"\r");
    NotesField().setText(notes);

    choosePairedRow(ServiceCategoryComboBox(), ServiceCategoryPopupMenu(), r.ServiceCategory);

    const QString& sub = r.ServiceSubCategory;
    CategoryMSBSubComboBox().setText(t::nthField(sub, u"/", 1));
    CategoryLSBSubComboBox().setText(t::nthField(sub, u"/", 2));

    WebAddressField().setText(r.ServiceWebAddress);

    TextclipCheckBox().setValue(false);
    if (t::eq(r.ServiceUsername, QStringView(store::kNoUsername))
        && t::eq(r.ServicePassword, QStringView(store::kNoPassword)) && r.ServiceWebAddress.isEmpty()
        && !notes.isEmpty())
        TextclipCheckBox().setValue(true);

    const fw::Date changed = fw::Date::fromTotalSeconds(fw::val(r.ServiceUpdateTime));
    const fw::LocaleTexts texts;
    LastModifiedText().setText(QStringLiteral("Last Modified: ") + texts.shortTime(changed) + QStringLiteral(", ")
                               + texts.shortDate(changed));

    holdIdleLockAndJobs();
    setControlVisibilityOnCategory();
    placeNextToMainWindow();
    openedFields_ = shownFields();
    fw::showModal(*this);
}

void AddServiceDialog::performAddOpening(const QString& droppedText, const QString& proposedName)
{
    const bool webAddress = t::startsWith(droppedText, u"http");
    if (TextclipCheckBox().value() && (droppedText.isEmpty() || webAddress))
        TextclipCheckBox().setValue(false);
    unmaskWhenControlHeld();
    if (isVisible())
        return;

    setTitle(QStringLiteral("Add Service"));
    SaveButton().setCaption(QStringLiteral("Save"));
    clearHelpLine();
    ServiceNameField().setText(QString());
    UsernameField().setText(QString());
    PasswordField().setText(QString());
    NotesField().setText(QString());
    LastModifiedText().setText(QStringLiteral("Last Modified: N/A"));
    CategoryMSBSubComboBox().setText(QString());
    CategoryLSBSubComboBox().setText(QString());

    choosePairedRow(ServiceCategoryComboBox(), ServiceCategoryPopupMenu(),
                    mainwindow::mainWindowInstance().CategoryPopupMenu().text());
    WebAddressField().setText(QString());

    if (droppedText.isEmpty()) {
        TextclipCheckBox().setValue(false);
    } else if (webAddress) {
        ServiceCategoryComboBox().setText(QString::fromUtf16(store::kCategoryBookmark));
        WebAddressField().setText(t::leftWhole(droppedText, store::kWebAddressLimit));
        if (t::len(droppedText) > store::kWebAddressLimit)
            tellLimitReached(WebAddressField(), QStringLiteral("web address"), store::kWebAddressLimit);
        ServiceNameField().setText(t::leftWhole(proposedName, store::kServiceNameLimit));
        TextclipCheckBox().setValue(false);
    } else {
        ServiceCategoryComboBox().setText(QString::fromUtf16(store::kCategoryTextclip));
        // The dropped text, as far as the notes hold it (a line end, CR LF
        // included, is one character of them).
        QString notes = t::replaceAllExact(droppedText, u"\r\n", u"\r");
        if (t::len(notes) > store::kNotesLimit) {
            notes = t::leftWhole(notes, store::kNotesLimit);
            tellLimitReached(NotesField(), QStringLiteral("notes"), store::kNotesLimit);
        }
        NotesField().setText(notes);
    }

    holdIdleLockAndJobs();
    setControlVisibilityOnCategory();
    placeNextToMainWindow();
    // A dropped text counts as typed: the user brought it.
    openedFields_ = shownFields();
    openedFields_.name.clear();
    openedFields_.webAddress.clear();
    openedFields_.notes.clear();
    fw::showModal(*this);
}

// --- Cancel and the window's events ---

void AddServiceDialog::CancelButton_Action(fw::PushButton&)
{
    transfer::state().isModalDialogOpen = false;
    hide();
    endDropBoxUse();
}

void AddServiceDialog::Event_Activate()
{
    ForeMost = true;
    ServiceNameField().setFocus();
    ServiceNameField().setSelStart(0);
    ServiceNameField().setSelLength(0);
}

void AddServiceDialog::Event_Deactivate()
{
    ForeMost = false;
}

void AddServiceDialog::Event_Moved()
{
    store::saveWindowPositions();
}

void AddServiceDialog::Event_Open() {}

void AddServiceDialog::Event_Close()
{
    transfer::state().isModalDialogOpen = false;
    mainwindow::mainWindowInstance().rebuildServiceMenu();
    hide();
    endDropBoxUse();
}

// --- Saving ---

ServiceFields AddServiceDialog::shownFields() const
{
    ServiceFields f;
    f.name = ServiceNameField().text();
    f.category = ServiceCategoryComboBox().text();
    f.upperSubcategory = CategoryMSBSubComboBox().text();
    f.lowerSubcategory = CategoryLSBSubComboBox().text();
    f.usernameTitle = UsernameTypeMenu().text();
    f.passwordTitle = PasswordTypeMenu().text();
    f.username = UsernameField().text();
    f.password = PasswordField().text();
    f.webAddress = WebAddressField().text();
    f.notes = NotesField().text();
    return f;
}

bool AddServiceDialog::holdsChange() const
{
    return isVisible() && !(shownFields() == openedFields_);
}

bool AddServiceDialog::onSettleEditsForQuit(bool mayAsk)
{
    if (!holdsChange())
        return true;
    const bool update = t::eq(SaveButton().caption(), u"Update");
    const QString what = update ? QStringLiteral("The service you are editing has changes that are not saved yet.")
                                : QStringLiteral("The service you are adding is not saved yet.");
    switch (app::askAboutEditsAtQuit(what, mayAsk)) {
    case app::EditsAtQuit::Save:
        // A refused save says why and keeps the window open with the fields.
        return saveEdit(false) && !holdsChange();
    case app::EditsAtQuit::QuitWithoutSaving: return true;
    case app::EditsAtQuit::GoBack: break;
    }
    return false;
}

void AddServiceDialog::SaveButton_Action(fw::PushButton&)
{
    saveEdit(true);
}

bool AddServiceDialog::saveEdit(bool writeFile)
{
    ServiceFields f = shownFields();

    const bool update = t::eq(SaveButton().caption(), u"Update");
    mainwindow::ServiceListState& list = mainwindow::listState();
    int32_t edited = list.EditServiceIndex;
    const SaveOutcome outcome = saveService(f, update ? SaveMode::Update : SaveMode::Add, edited);

    // The fields show what the save made of them (trimmed, placeholders),
    // whether it stored or refused.
    ServiceNameField().setText(f.name);
    UsernameField().setText(f.username);
    PasswordField().setText(f.password);
    WebAddressField().setText(f.webAddress);

    if (!outcome.stored) {
        if (outcome.selectNameStart)
            ServiceNameField().setSelStart(0);
        if (!outcome.message.isEmpty())
            store::reportError(outcome.message);
        return false;
    }
    if (update)
        list.EditServiceIndex = edited;

    store::StoreState& s = store::state();
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    store::selectCategoryInPopups(f.category);
    s.LastSelectedService = ServiceNameField().text();
    store::selectServiceInMenus(s.LastSelectedService);
    main.changeServiceLabels();

    if (!update) {
        // Emptied for the next entry: a word on what the stored one's field
        // left out speaks of nothing the window shows any more.
        clearHelpLine();
        ServiceNameField().setText(QString());
        UsernameField().setText(QString());
        PasswordField().setText(QString());
        NotesField().setText(QString());
        WebAddressField().setText(QString());
        ServiceNameField().setFocus();
        ServiceNameField().setSelStart(0);
        ServiceNameField().setSelLength(fw::kSelectAll);
    }
    // Stored: what the fields show now is no change, also while the data
    // file's save below reports a failure (a quit then saves again).
    openedFields_ = shownFields();

    if (writeFile)
        store::saveDataFile();
    runExportJobsForSave(f.category, outcome.oldCategory);

    if (update) {
        transfer::state().isModalDialogOpen = false;
        main.rebuildServiceMenu();
        hide();
        return true;
    }
    if (list.EditorFromDropBox || !controlHeld()) {
        main.rebuildServiceMenu();
        hide();
    }
    endDropBoxUse();
    return true;
}

} // namespace editor
