#include "mainwindow/ui/main_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/ui/bundle_pictures.h"
#include "app/ui/menu_bar.h"
#include "framework/exceptions.h"
#include "framework/ui/input/drop.h"
#include "framework/loop/dispatch.h"
#include "server/request_channel.h"

namespace mainwindow {

namespace {

constexpr int kContentWidth = 395;
constexpr int kContentHeight = 275;
constexpr int kTextSize = 12;

// Raises a control's KeyDown, which the framework's pop-up menu does not
// carry: the key text goes to the handler before Qt sees the key, and true
// refuses it.
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* parent, QString name, std::function<bool(const QString&)> handler)
        : QObject(parent), name_(std::move(name)), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const QString key = fw::keyText(static_cast<QKeyEvent*>(e));
        bool refused = false;
        fw::dispatch(name_, [&] { refused = handler_(key); });
        return refused;
    }

private:
    QString name_;
    std::function<bool(const QString&)> handler_;
};

// Raises MouseDown for each press of a text field (a double click is a
// second press); true keeps the press from the field.
class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, QString name, std::function<bool(int, int)> handler)
        : QObject(parent), name_(std::move(name)), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, e);
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        bool taken = false;
        fw::dispatch(name_, [&] { taken = handler_(p.x(), p.y()); });
        return taken;
    }

private:
    QString name_;
    std::function<bool(int, int)> handler_;
};

template <class C>
void place(C* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    control->show();
}

} // namespace

// Binds a control's event to the handler named control, underscore, event.
#define QW_BIND(control, Event, member)                                                                 \
    fw::connectHandler(QString::fromLatin1(#control "_" #Event), control##_->member,                    \
                       [this](auto... args) { return control##_##Event(*control##_, args...); })

#define QW_BIND_TIMER(control)                                                                          \
    fw::connectHandler(QString::fromLatin1(#control "_Action"), control##_->actionEvent,                \
                       [this](fw::Timer&) { control##_Action(*control##_); })

// The five bound events of a picture button; its Open comes with the
// window's.
#define QW_BIND_BUTTON(control)                                                                         \
    QW_BIND(control, MouseEnter, mouseEnter);                                                           \
    QW_BIND(control, MouseExit, mouseExit);                                                             \
    QW_BIND(control, MouseUp, mouseUp);                                                                 \
    QW_BIND(control, MouseDown, mouseDown);                                                             \
    QW_BIND(control, Action, action)

#define QW_BIND_SOCKET(control)                                                                         \
    connect(control##_, &fw::HttpSocket::connected, this, [this] {                                      \
        fw::dispatch(QStringLiteral(#control "_Connected"), [this] { control##_Connected(*control##_); }); \
    });                                                                                                 \
    connect(control##_, &fw::HttpSocket::headersReceived, this,                                         \
            [this](const fw::HttpHeaders& headers, int status) {                                        \
                fw::dispatch(QStringLiteral(#control "_HeadersReceived"),                               \
                             [&] { control##_HeadersReceived(*control##_, headers, status); });         \
            });                                                                                         \
    connect(control##_, &fw::HttpSocket::pageReceived, this,                                            \
            [this](const QString& url, int status, const fw::HttpHeaders& headers,                      \
                   const QByteArray& content) {                                                         \
                fw::dispatch(QStringLiteral(#control "_PageReceived"),                                  \
                             [&] { control##_PageReceived(*control##_, url, status, headers, content); }); \
            });                                                                                         \
    connect(control##_, &fw::HttpSocket::error, this, [this](int code) {                                \
        fw::dispatch(QStringLiteral(#control "_Error"), [&] { control##_Error(*control##_, code); });   \
    })

MainWindow::MainWindow()
    : fw::Window(fw::WindowKind::Document, true)
{
}

MainWindow::~MainWindow()
{
    // Released in this order; letting go of the token ends the background
    // activity.
    PrefFolderFolderItem = fw::FolderItem();
    LastClipboardCopy.clear();
    PortablePrefName.reset();
    BookmarkSubcategory.clear();
    BookmarkPopupHistoryArray = fw::Array<QString>();
    token.reset();
}

void MainWindow::layoutControls()
{
    Layout();
    CreateControls();
    AddMenuHandlers(*this);
}

void MainWindow::Layout()
{
    showMenuBar(app::menuInstance());
    setTitle(QStringLiteral("Quendrel"));
    setWidth(kContentWidth);
    setHeight(kContentHeight);
    // Fixed size: the whole window is the content plus the menu bar.
    setFixedSize(QWidget::width(), QWidget::height());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
}

void MainWindow::CreateControls()
{
    CreateControls0();
    CreateControls1();
    // Tab order of the controls that take the focus, by tab index.
    QWidget::setTabOrder(NotesField_, ServiceMenu_);
    QWidget::setTabOrder(ServiceMenu_, CategoryPopupMenu_);
    QWidget::setTabOrder(CategoryPopupMenu_, SearchEditField_);
}

MainWindowTimer* MainWindow::makeTimer(const char* name, int periodMs, int mode)
{
    auto* t = new MainWindowTimer(this, QString::fromLatin1(name));
    t->setObjectName(QString::fromLatin1(name));
    t->SetWindow(this);
    t->setPeriod(periodMs);
    t->setMode(mode);
    return t;
}

MainWindowSocket* MainWindow::makeSocket(const char* name, bool secure)
{
    auto* s = new MainWindowSocket(secure, this);
    s->setObjectName(QString::fromLatin1(name));
    s->SetWindow(this);
    return s;
}

CanvasButtonClass* MainWindow::makePictureButton(int left, int top, int size)
{
    auto* b = new CanvasButtonClass(this);
    b->setFocusPolicy(Qt::NoFocus);
    place(b, left, top, size, size);
    return b;
}

fw::Canvas* MainWindow::makeCanvas(int left, int top, int width, int height)
{
    auto* c = new fw::Canvas(this);
    c->setFocusPolicy(Qt::NoFocus);
    place(c, left, top, width, height);
    return c;
}

fw::PopupArrow* MainWindow::makePopupArrow(int left)
{
    auto* a = new fw::PopupArrow(this, 3);
    place(a, left, 17, 10, 10);
    return a;
}

fw::Label* MainWindow::makeLabel(int left, int top, int width, int height, const QString& text)
{
    auto* l = new fw::Label(this);
    l->setTextSize(kTextSize);
    l->setTextColor(Qt::black);
    l->setText(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(l, left, top, width, height);
    return l;
}

// Controls 1 to 27.
void MainWindow::CreateControls0()
{
    NotesField_ = new fw::TextArea(this);
    NotesField_->setObjectName(QStringLiteral("NotesField"));
    NotesField_->setTextSize(kTextSize);
    NotesField_->setReadOnly(true);
    NotesField_->setLimitText(5000);
    NotesField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(NotesField_, 8, 106, 374, 62);
    QW_BIND(NotesField, MouseEnter, mouseEnter);
    QW_BIND(NotesField, MouseExit, mouseExit);

    ServiceMenu_ = new fw::PopupMenu(this);
    ServiceMenu_->setObjectName(QStringLiteral("ServiceMenu"));
    ServiceMenu_->setTextSize(kTextSize);
    place(ServiceMenu_, 210, 6, 165, 20);
    QW_BIND(ServiceMenu, MouseExit, mouseExit);
    QW_BIND(ServiceMenu, MouseEnter, mouseEnter);
    QW_BIND(ServiceMenu, Change, change);
    QW_BIND(ServiceMenu, MouseDown, mouseDown);
    ServiceMenu_->installEventFilter(new KeyDownFilter(
        ServiceMenu_, QStringLiteral("ServiceMenu_KeyDown"),
        [this](const QString& key) { return ServiceMenu_KeyDown(*ServiceMenu_, key); }));

    UsernameTitleText_ = makeLabel(8, 62, 80, 20, QStringLiteral("Username:"));
    PasswordTitleText_ = makeLabel(8, 81, 80, 20, QStringLiteral("Password:"));

    HelpText_ = makeLabel(8, 219, 350, 52, QString());
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    UsernameText_ = makeLabel(94, 62, 249, 20, QString());
    PasswordText_ = makeLabel(94, 81, 249, 20, QString());

    CategoryPopupMenu_ = new fw::PopupMenu(this);
    CategoryPopupMenu_->setObjectName(QStringLiteral("CategoryPopupMenu"));
    CategoryPopupMenu_->setTextSize(kTextSize);
    place(CategoryPopupMenu_, 6, 6, 114, 20);
    QW_BIND(CategoryPopupMenu, MouseExit, mouseExit);
    QW_BIND(CategoryPopupMenu, MouseEnter, mouseEnter);
    QW_BIND(CategoryPopupMenu, Change, change);
    QW_BIND(CategoryPopupMenu, MouseDown, mouseDown);

    Canvas1_ = makeCanvas(8, 30, 113, 23);
    try {
        Canvas1_->setBackdrop(app::brindlecotelgPicture());
    } catch (const fw::RuntimeException&) {
        // Without the logo's picture the canvas stays empty.
    }
    QW_BIND(Canvas1, MouseDown, mouseDown);
    QW_BIND(Canvas1, MouseExit, mouseExit);
    QW_BIND(Canvas1, MouseEnter, mouseEnter);

    QuickStartHelpTimer_ = makeTimer("QuickStartHelpTimer", 1000, fw::Timer::Off);
    QW_BIND_TIMER(QuickStartHelpTimer);
    DisplayPasswordTimer_ = makeTimer("DisplayPasswordTimer", 15000, fw::Timer::Off);
    QW_BIND_TIMER(DisplayPasswordTimer);

    ExpandButton_ = makePictureButton(349, 29, 26);
    QW_BIND_BUTTON(ExpandButton);
    LockButton_ = makePictureButton(320, 29, 26);
    QW_BIND_BUTTON(LockButton);
    UsernameClipBButton_ = makePictureButton(238, 29, 26);
    QW_BIND_BUTTON(UsernameClipBButton);
    AddButton_ = makePictureButton(8, 176, 32);
    QW_BIND_BUTTON(AddButton);
    RemoveButton_ = makePictureButton(105, 176, 32);
    QW_BIND_BUTTON(RemoveButton);
    EditButton_ = makePictureButton(49, 176, 32);
    QW_BIND_BUTTON(EditButton);
    MasterPasswordButton_ = makePictureButton(347, 178, 32);
    QW_BIND_BUTTON(MasterPasswordButton);
    WebButton_ = makePictureButton(209, 29, 26);
    QW_BIND_BUTTON(WebButton);
    PasswordClipBButton_ = makePictureButton(267, 29, 26);
    QW_BIND_BUTTON(PasswordClipBButton);
    UnmaskButton_ = makePictureButton(349, 75, 26);
    QW_BIND_BUTTON(UnmaskButton);

    WindowMoveTimer_ = makeTimer("WindowMoveTimer", 200, fw::Timer::Off);
    QW_BIND_TIMER(WindowMoveTimer);
    PasteTimer_ = makeTimer("PasteTimer", 2000, fw::Timer::Off);
    QW_BIND_TIMER(PasteTimer);
    QuarterMinuteTimer_ = makeTimer("QuarterMinuteTimer", 500, fw::Timer::Off);
    QW_BIND_TIMER(QuarterMinuteTimer);

    // Plain HTTP, no address yet, no proxy.
    ImportHTTPSocket_ = makeSocket("ImportHTTPSocket", false);
    QW_BIND_SOCKET(ImportHTTPSocket);

    ImportTimeoutTimer_ = makeTimer("ImportTimeoutTimer", 120000, fw::Timer::Off);
    QW_BIND_TIMER(ImportTimeoutTimer);

    ImportExportCanvas_ = makeCanvas(299, 35, 16, 16);
}

// Controls 28 to 46.
void MainWindow::CreateControls1()
{
    ImportExportIconTimer_ = makeTimer("ImportExportIconTimer", 5000, fw::Timer::Off);
    QW_BIND_TIMER(ImportExportIconTimer);

    SearchEditField_ = new fw::TextField(this);
    SearchEditField_->setObjectName(QStringLiteral("SearchEditField"));
    SearchEditField_->setTextSize(kTextSize);
    SearchEditField_->setLimitText(8);
    place(SearchEditField_, 150, 5, 56, 22);
    QW_BIND(SearchEditField, TextChange, textChange);
    QW_BIND(SearchEditField, MouseEnter, mouseEnter);
    QW_BIND(SearchEditField, MouseExit, mouseExit);
    SearchEditField_->installEventFilter(new PressFilter(
        SearchEditField_, QStringLiteral("SearchEditField_MouseDown"),
        [this](int x, int y) { return SearchEditField_MouseDown(*SearchEditField_, x, y); }));

    PacedPasteTimer_ = makeTimer("PacedPasteTimer", 400, fw::Timer::Off);
    QW_BIND_TIMER(PacedPasteTimer);

    SubCategoryPopupArrow_ = makePopupArrow(124);
    QW_BIND(SubCategoryPopupArrow, MouseEnter, mouseEnter);
    QW_BIND(SubCategoryPopupArrow, MouseExit, mouseExit);

    // Designed outside the window; the Open event moves it onto the
    // user-name button's place.
    TextclipButton_ = makePictureButton(-39, 28, 26);
    QW_BIND_BUTTON(TextclipButton);

    SubCatSelectTimer_ = makeTimer("SubCatSelectTimer", 100, fw::Timer::Off);
    QW_BIND_TIMER(SubCatSelectTimer);

    SortByPopupArrow_ = makePopupArrow(379);
    QW_BIND(SortByPopupArrow, MouseEnter, mouseEnter);
    QW_BIND(SortByPopupArrow, MouseExit, mouseExit);

    OrganizeServiceButton_ = makePictureButton(161, 176, 32);
    QW_BIND_BUTTON(OrganizeServiceButton);

    SubCategoryPopupCanvas_ = makeCanvas(124, 7, 9, 9);
    QW_BIND(SubCategoryPopupCanvas, MouseEnter, mouseEnter);
    QW_BIND(SubCategoryPopupCanvas, MouseExit, mouseExit);
    SortByPopupCanvas_ = makeCanvas(379, 7, 9, 9);
    QW_BIND(SortByPopupCanvas, MouseExit, mouseExit);
    QW_BIND(SortByPopupCanvas, MouseEnter, mouseEnter);

    SecondTimer_ = makeTimer("SecondTimer", 1000, fw::Timer::Off);
    QW_BIND_TIMER(SecondTimer);

    DropURLProgressWheel_ = new fw::ProgressWheel(this);
    DropURLProgressWheel_->setGeometry(192, 35, 16, 16);
    DropURLProgressWheel_->hide();

    ServiceTypePopupArrow_ = makePopupArrow(136);
    QW_BIND(ServiceTypePopupArrow, MouseEnter, mouseEnter);
    QW_BIND(ServiceTypePopupArrow, MouseExit, mouseExit);
    ServiceTypePopupCanvas_ = makeCanvas(136, 7, 9, 9);
    QW_BIND(ServiceTypePopupCanvas, MouseEnter, mouseEnter);
    QW_BIND(ServiceTypePopupCanvas, MouseExit, mouseExit);

    VersionText_ = makeLabel(237, 184, 60, 20, QStringLiteral("v8.2.0"));
    VersionText_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    DropCanvas_ = makeCanvas(165, 29, 26, 27);
    QW_BIND(DropCanvas, MouseDown, mouseDown);
    QW_BIND(DropCanvas, MouseEnter, mouseEnter);
    QW_BIND(DropCanvas, MouseExit, mouseExit);
}

fw::HttpSocket& MainWindow::QNServerSocket() const
{
    return server::qnServerChannel().QNServerSocket();
}

fw::Timer& MainWindow::QNServerTimeoutTimer() const
{
    return server::qnServerChannel().QNServerTimeoutTimer();
}

fw::Timer& MainWindow::QNServerResendTimer() const
{
    return server::qnServerChannel().QNServerResendTimer();
}

void MainWindow::onOpen()
{
    // The picture buttons' Open events, then the window's.
    for (auto [name, button, handler] : {
             std::tuple{ "ExpandButton_Open", ExpandButton_, &MainWindow::ExpandButton_Open },
             std::tuple{ "LockButton_Open", LockButton_, &MainWindow::LockButton_Open },
             std::tuple{ "UsernameClipBButton_Open", UsernameClipBButton_, &MainWindow::UsernameClipBButton_Open },
             std::tuple{ "AddButton_Open", AddButton_, &MainWindow::AddButton_Open },
             std::tuple{ "RemoveButton_Open", RemoveButton_, &MainWindow::RemoveButton_Open },
             std::tuple{ "EditButton_Open", EditButton_, &MainWindow::EditButton_Open },
             std::tuple{ "MasterPasswordButton_Open", MasterPasswordButton_, &MainWindow::MasterPasswordButton_Open },
             std::tuple{ "WebButton_Open", WebButton_, &MainWindow::WebButton_Open },
             std::tuple{ "PasswordClipBButton_Open", PasswordClipBButton_, &MainWindow::PasswordClipBButton_Open },
             std::tuple{ "UnmaskButton_Open", UnmaskButton_, &MainWindow::UnmaskButton_Open },
             std::tuple{ "TextclipButton_Open", TextclipButton_, &MainWindow::TextclipButton_Open },
             std::tuple{ "OrganizeServiceButton_Open", OrganizeServiceButton_, &MainWindow::OrganizeServiceButton_Open },
         }) {
        fw::dispatch(QString::fromLatin1(name), [&] { (this->*handler)(*button); });
    }
    Event_Open();
}

// --- Menu-item accessors ---

#define QW_MENU_ITEM(item)                                                                              \
    fw::MenuItem* MainWindow::item() const { return app::menuInstance().find(QStringLiteral(#item)); }
QW_MENU_ITEM(OtherMenu)
QW_MENU_ITEM(HelpMenu)
QW_MENU_ITEM(AppleAbout)
QW_MENU_ITEM(UntitledMenu0)
QW_MENU_ITEM(HelpSubscribe)
QW_MENU_ITEM(HelpEmail)
QW_MENU_ITEM(HelpWebsite)
QW_MENU_ITEM(HelpOnlineTutorialVideos)
QW_MENU_ITEM(HelpBasicSetupItem)
QW_MENU_ITEM(HelpUserManual)
QW_MENU_ITEM(HelpNews)
QW_MENU_ITEM(QNServerMenu)
QW_MENU_ITEM(QNServerShowMonitor)
QW_MENU_ITEM(QNServerSyncNowItem)
QW_MENU_ITEM(QNServerSettingsItem)
QW_MENU_ITEM(BackupMenu)
QW_MENU_ITEM(BackupClearAutoBackupFiles)
QW_MENU_ITEM(BackupRestoreServiceData)
QW_MENU_ITEM(BackupBackupServiceData)
QW_MENU_ITEM(SyncMenu)
QW_MENU_ITEM(SyncShowMonitorItem)
QW_MENU_ITEM(SyncOpenDistributionLog)
QW_MENU_ITEM(SyncAutoDistribution)
QW_MENU_ITEM(SyncSynchronizeNow)
QW_MENU_ITEM(SyncOnlineSync)
QW_MENU_ITEM(EditMenu)
QW_MENU_ITEM(dfdf)
QW_MENU_ITEM(EditPreferences)
QW_MENU_ITEM(UntitledMenu2)
QW_MENU_ITEM(EditClear)
QW_MENU_ITEM(EditPaste)
QW_MENU_ITEM(EditCopy)
QW_MENU_ITEM(EditCut)
QW_MENU_ITEM(UntitledMenu3)
QW_MENU_ITEM(EditUndo)
QW_MENU_ITEM(FileMenu)
QW_MENU_ITEM(FileQuit)
QW_MENU_ITEM(UntitledMenu5)
QW_MENU_ITEM(FileOrganizeServices)
QW_MENU_ITEM(FileExport)
QW_MENU_ITEM(FileImport)
QW_MENU_ITEM(UntitledMenu6)
#undef QW_MENU_ITEM

MainWindow& mainWindowInstance()
{
    return fw::instance<MainWindow>();
}

} // namespace mainwindow
