/*
 * Builds the main window and connects its controls to their handlers. layoutControls does this in
 * order: the menu bar and the fixed size, then the controls at fixed pixel positions with their
 * events, then the menu handlers. onOpen works on the finished controls, raising the picture
 * buttons' Open handlers before the window's own. Timers and sockets that belong to the job and
 * server channels are only forwarded from here, and menu items are looked up by name in the shared
 * menu bar.
 */
#include "mainwindow/ui/main_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/ui/bundle_pictures.h"
#include "app/ui/menu_bar.h"
#include "framework/exceptions.h"
#include "framework/loop/dispatch.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/drop.h"
#include "server/request_channel.h"
#include "transfer/job_socket.h"
#include "transfer/scheduler.h"

namespace mainwindow {

namespace {

// Size of the content area in pixels. Control positions are written as plain numbers against it,
// so a change here does not move them: the help line, for example, starts at 219 and is 56 high,
// which ends exactly at 275.
constexpr int kContentWidth = 395;
constexpr int kContentHeight = 275;
constexpr int kTextSize = 12;

} // namespace

// Ties a timer to its handler by name: PasteTimer gives the member PasteTimer_, the method
// PasteTimer_Action and the event name "PasteTimer_Action". The member is dereferenced at once to
// reach actionEvent, so the timer has to be created before this line.
#define QW_BIND_TIMER(control)                                                                                         \
    fw::connectHandler(QString::fromLatin1(#control "_Action"), control##_->actionEvent,                               \
                       [this](fw::Timer&) { control##_Action(*control##_); })

// The five bound events of a picture button; its Open comes with the
// window's.
#define QW_BIND_BUTTON(control)                                                                                        \
    FW_BIND(control, MouseEnter, mouseEnter);                                                                          \
    FW_BIND(control, MouseExit, mouseExit);                                                                            \
    FW_BIND(control, MouseUp, mouseUp);                                                                                \
    FW_BIND(control, MouseDown, mouseDown);                                                                            \
    FW_BIND(control, Action, action)

// Makes no controls; they come from layoutControls, which has to run before anything uses them.
MainWindow::MainWindow()
    : fw::Window(fw::WindowKind::Document, true)
{
    // Its close ends the program.
    setCloseBoxDiscards(true);
}

// The body runs before the members are destroyed, which would otherwise happen in reverse order of
// declaration; that is why the order is spelled out here. The controls need no delete, since they
// were created with the window as their parent.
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
    // Comes before the size is fixed, because the fixed size is read back from the widget and has
    // to include the menu bar's height.
    showMenuBar(app::menuInstance());
    setTitle(QStringLiteral("Quendrel"));
    setWidth(kContentWidth);
    setHeight(kContentHeight);
    // Fixed size: the whole window is the content plus the menu bar.
    setFixedSize(QWidget::width(), QWidget::height());
    // Qt hides a window whose flags are changed, so these calls belong before the window is shown.
    // Maximizing and full screen are switched off to agree with the fixed size, while minimizing
    // and closing stay available.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
}

void MainWindow::CreateControls()
{
    // Both halves have to run before the tab order is set: the first three controls in the chain
    // come from CreateControls0, but SearchEditField_ is made in CreateControls1.
    CreateControls0();
    CreateControls1();
    // Tab order of the controls that take the focus, by tab index.
    QWidget::setTabOrder(NotesField_, ServiceMenu_);
    // Each call places its second control directly after its first, so the links are made from
    // front to back. The result is notes, service menu, category menu, search field.
    QWidget::setTabOrder(ServiceMenu_, CategoryPopupMenu_);
    QWidget::setTabOrder(CategoryPopupMenu_, SearchEditField_);
}

// Creates a timer owned by the window and names it, both for the framework and as a Qt object. The
// callers here all pass Off, so no timer runs until other code sets its mode.
MainWindowTimer* MainWindow::makeTimer(const char* name, int periodMs, int mode)
{
    auto* t = new MainWindowTimer(this, QString::fromLatin1(name));
    t->setObjectName(QString::fromLatin1(name));
    t->SetWindow(this);
    // The period is in milliseconds and is set before the mode, so that a timer created in a
    // running mode would start with its own period.
    t->setPeriod(periodMs);
    t->setMode(mode);
    return t;
}

// Gives each label the same text size, black text and left, vertically centred alignment. Callers
// that need something else change it afterwards, as HelpText_ and VersionText_ do.
fw::Label* MainWindow::makeLabel(int left, int top, int width, int height, const QString& text)
{
    auto* l = new fw::Label(this);
    l->setTextSize(kTextSize);
    l->setTextColor(Qt::black);
    l->setText(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fw::place(l, left, top, width, height);
    return l;
}

// Controls 1 to 27.
void MainWindow::CreateControls0()
{
    // Read-only, so notes can be selected and copied but not typed over. Only the hover events are
    // bound.
    NotesField_ = new fw::TextArea(this);
    NotesField_->setObjectName(QStringLiteral("NotesField"));
    NotesField_->setTextSize(kTextSize);
    NotesField_->setReadOnly(true);
    NotesField_->setLimitText(5000);
    // With the bar always present, the width left for the text is the same for short and long
    // notes.
    NotesField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fw::place(NotesField_, 8, 106, 374, 62);
    FW_BIND(NotesField, MouseEnter, mouseEnter);
    FW_BIND(NotesField, MouseExit, mouseExit);

    ServiceMenu_ = new fw::PopupMenu(this);
    ServiceMenu_->setObjectName(QStringLiteral("ServiceMenu"));
    ServiceMenu_->setTextSize(kTextSize);
    fw::place(ServiceMenu_, 210, 6, 165, 20);
    FW_BIND(ServiceMenu, MouseExit, mouseExit);
    FW_BIND(ServiceMenu, MouseEnter, mouseEnter);
    FW_BIND(ServiceMenu, Change, change);
    FW_BIND(ServiceMenu, MouseDown, mouseDown);
    fw::raiseKeyDowns(ServiceMenu_, QStringLiteral("ServiceMenu_KeyDown"),
                      [this](const QString& key) { return ServiceMenu_KeyDown(*ServiceMenu_, key); });

    // Titles and values form two columns that share the tops 62 and 81. A title ends at 8 + 80 =
    // 88 and its value starts at 94, so a longer title needs the values moved as well.
    UsernameTitleText_ = makeLabel(8, 62, 80, 20, QStringLiteral("Username:"));
    PasswordTitleText_ = makeLabel(8, 81, 80, 20, QStringLiteral("Password:"));

    // Four lines of 12-pixel text: the longest help sentences take four
    // lines at this width, so the line reaches the window's bottom edge.
    HelpText_ = makeLabel(8, 219, 350, 56, QString());
    // Replaces the vertical centring from makeLabel, so a one-line sentence starts at the top of
    // the box instead of floating in its middle.
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Both values start empty. They end at 94 + 249 = 343, just short of UnmaskButton_ at 349.
    UsernameText_ = makeLabel(94, 62, 249, 20, QString());
    PasswordText_ = makeLabel(94, 81, 249, 20, QString());

    CategoryPopupMenu_ = new fw::PopupMenu(this);
    CategoryPopupMenu_->setObjectName(QStringLiteral("CategoryPopupMenu"));
    CategoryPopupMenu_->setTextSize(kTextSize);
    fw::place(CategoryPopupMenu_, 6, 6, 114, 20);
    FW_BIND(CategoryPopupMenu, MouseExit, mouseExit);
    FW_BIND(CategoryPopupMenu, MouseEnter, mouseEnter);
    FW_BIND(CategoryPopupMenu, Change, change);
    FW_BIND(CategoryPopupMenu, MouseDown, mouseDown);

    Canvas1_ = fw::makeCanvas(this, 8, 30, 113, 23);
    // The canvas exists before the picture is tried, so a failure costs only the backdrop:
    // Canvas1_ is still valid and its events are bound below, which keeps the logo's place
    // clickable.
    try {
        Canvas1_->setBackdrop(app::brindlecotelgPicture());
    } catch (const fw::RuntimeException&) {
        // Without the logo's picture the canvas stays empty.
    }
    FW_BIND(Canvas1, MouseDown, mouseDown);
    FW_BIND(Canvas1, MouseExit, mouseExit);
    FW_BIND(Canvas1, MouseEnter, mouseEnter);

    QuickStartHelpTimer_ = makeTimer("QuickStartHelpTimer", 1000, fw::Timer::Off);
    QW_BIND_TIMER(QuickStartHelpTimer);
    // The mode doubles as a flag: while it is Single, the action is still to come. The callback
    // below relies on this.
    DisplayPasswordTimer_ = makeTimer("DisplayPasswordTimer", 15000, fw::Timer::Off);
    QW_BIND_TIMER(DisplayPasswordTimer);
    // Brings the timer's action forward when MaskWhenHidden calls back. If the mode is not Single
    // nothing is pending and the callback does nothing; otherwise it runs the action now and
    // switches the timer off, so the same action does not follow a second time. It is created
    // after DisplayPasswordTimer_ because the callback uses that timer.
    maskWhenHidden_ = std::make_unique<lock::MaskWhenHidden>(*this, [this] {
        if (DisplayPasswordTimer().mode() != fw::Timer::Single)
            return;
        displayPWTimerAction();
        DisplayPasswordTimer().setMode(fw::Timer::Off);
    });

    // The upper buttons share the top 29 and are 26 pixels in size. Web, user name and password
    // stand at 209, 238 and 267, a step of 29 that leaves 3 pixels between neighbours. Lock and
    // expand follow at 320 and 349 with the same step.
    ExpandButton_ = fw::makePictureButton<CanvasButtonClass>(this, 349, 29, 26);
    QW_BIND_BUTTON(ExpandButton);
    LockButton_ = fw::makePictureButton<CanvasButtonClass>(this, 320, 29, 26);
    QW_BIND_BUTTON(LockButton);
    UsernameClipBButton_ = fw::makePictureButton<CanvasButtonClass>(this, 238, 29, 26);
    QW_BIND_BUTTON(UsernameClipBButton);
    AddButton_ = fw::makePictureButton<CanvasButtonClass>(this, 8, 176, 32);
    QW_BIND_BUTTON(AddButton);
    RemoveButton_ = fw::makePictureButton<CanvasButtonClass>(this, 105, 176, 32);
    QW_BIND_BUTTON(RemoveButton);
    EditButton_ = fw::makePictureButton<CanvasButtonClass>(this, 49, 176, 32);
    QW_BIND_BUTTON(EditButton);
    MasterPasswordButton_ = fw::makePictureButton<CanvasButtonClass>(this, 347, 178, 32);
    QW_BIND_BUTTON(MasterPasswordButton);
    WebButton_ = fw::makePictureButton<CanvasButtonClass>(this, 209, 29, 26);
    QW_BIND_BUTTON(WebButton);
    PasswordClipBButton_ = fw::makePictureButton<CanvasButtonClass>(this, 267, 29, 26);
    QW_BIND_BUTTON(PasswordClipBButton);
    UnmaskButton_ = fw::makePictureButton<CanvasButtonClass>(this, 349, 75, 26);
    QW_BIND_BUTTON(UnmaskButton);

    WindowMoveTimer_ = makeTimer("WindowMoveTimer", 200, fw::Timer::Off);
    QW_BIND_TIMER(WindowMoveTimer);
    PasteTimer_ = makeTimer("PasteTimer", 2000, fw::Timer::Off);
    QW_BIND_TIMER(PasteTimer);
    // Fits into the gap between the password button, which ends at 293, and the lock button at
    // 320. It has no events and starts empty; showIndicator in job_links.cpp gives it its picture.
    ImportExportCanvas_ = fw::makeCanvas(this, 299, 35, 16, 16);
}

// Controls 28 to 46.
void MainWindow::CreateControls1()
{
    // showIndicator sets this to Single, so its action comes five seconds after an indicator is
    // put up.
    ImportExportIconTimer_ = makeTimer("ImportExportIconTimer", 5000, fw::Timer::Off);
    QW_BIND_TIMER(ImportExportIconTimer);

    SearchEditField_ = new fw::TextField(this);
    SearchEditField_->setObjectName(QStringLiteral("SearchEditField"));
    SearchEditField_->setTextSize(kTextSize);
    SearchEditField_->setLimitText(8);
    fw::place(SearchEditField_, 150, 5, 56, 22);
    FW_BIND(SearchEditField, TextChange, textChange);
    FW_BIND(SearchEditField, MouseEnter, mouseEnter);
    FW_BIND(SearchEditField, MouseExit, mouseExit);
    // Presses on this field arrive through raisePresses instead of an FW_BIND on mouseDown, and
    // the handler's result is handed back to it.
    fw::raisePresses(SearchEditField_, QStringLiteral("SearchEditField_MouseDown"),
                     [this](int x, int y) { return SearchEditField_MouseDown(*SearchEditField_, x, y); });

    PacedPasteTimer_ = makeTimer("PacedPasteTimer", 400, fw::Timer::Off);
    QW_BIND_TIMER(PacedPasteTimer);

    SubCategoryPopupArrow_ = fw::makePopupArrow(this, 124, 17);
    FW_BIND(SubCategoryPopupArrow, MouseEnter, mouseEnter);
    FW_BIND(SubCategoryPopupArrow, MouseExit, mouseExit);

    // Designed outside the window; the Open event moves it onto the
    // user-name button's place.
    TextclipButton_ = fw::makePictureButton<CanvasButtonClass>(this, -39, 28, 26);
    QW_BIND_BUTTON(TextclipButton);

    SubCatSelectTimer_ = makeTimer("SubCatSelectTimer", 100, fw::Timer::Off);
    QW_BIND_TIMER(SubCatSelectTimer);

    SortByPopupArrow_ = fw::makePopupArrow(this, 379, 17);
    FW_BIND(SortByPopupArrow, MouseEnter, mouseEnter);
    FW_BIND(SortByPopupArrow, MouseExit, mouseExit);

    OrganizeServiceButton_ = fw::makePictureButton<CanvasButtonClass>(this, 161, 176, 32);
    QW_BIND_BUTTON(OrganizeServiceButton);

    // The canvas belongs to the arrow made above: it covers 7 to 16 and the arrow starts at 17,
    // both at the same left edge. The sort pair at 379 and the service-type pair at 136 are built
    // the same way, so the two parts of a pair have to be moved together.
    SubCategoryPopupCanvas_ = fw::makeCanvas(this, 124, 7, 9, 9);
    FW_BIND(SubCategoryPopupCanvas, MouseEnter, mouseEnter);
    FW_BIND(SubCategoryPopupCanvas, MouseExit, mouseExit);
    SortByPopupCanvas_ = fw::makeCanvas(this, 379, 7, 9, 9);
    FW_BIND(SortByPopupCanvas, MouseExit, mouseExit);
    FW_BIND(SortByPopupCanvas, MouseEnter, mouseEnter);

    SecondTimer_ = makeTimer("SecondTimer", 1000, fw::Timer::Off);
    QW_BIND_TIMER(SecondTimer);

    // Hidden from the start. Its 16 pixels from 192 to 208 fill the space between DropCanvas_,
    // which ends at 191, and WebButton_ at 209.
    DropURLProgressWheel_ = new fw::ProgressWheel(this);
    DropURLProgressWheel_->setGeometry(192, 35, 16, 16);
    DropURLProgressWheel_->hide();

    ServiceTypePopupArrow_ = fw::makePopupArrow(this, 136, 17);
    FW_BIND(ServiceTypePopupArrow, MouseEnter, mouseEnter);
    FW_BIND(ServiceTypePopupArrow, MouseExit, mouseExit);
    ServiceTypePopupCanvas_ = fw::makeCanvas(this, 136, 7, 9, 9);
    FW_BIND(ServiceTypePopupCanvas, MouseEnter, mouseEnter);
    FW_BIND(ServiceTypePopupCanvas, MouseExit, mouseExit);

    VersionText_ = makeLabel(237, 184, 60, 20, QStringLiteral("v8.2.0"));
    VersionText_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    DropCanvas_ = fw::makeCanvas(this, 165, 29, 26, 27);
    FW_BIND(DropCanvas, MouseDown, mouseDown);
    FW_BIND(DropCanvas, MouseEnter, mouseEnter);
    FW_BIND(DropCanvas, MouseExit, mouseExit);
}

// The timer belongs to the scheduler, not to this window, so a change made through this reference
// affects the scheduler itself.
fw::Timer& MainWindow::QuarterMinuteTimer() const
{
    return transfer::quarterMinuteTimer();
}

// This socket and ImportTimeoutTimer come from the same job channel, so the two always belong
// together.
fw::HttpSocket& MainWindow::ImportHTTPSocket() const
{
    return transfer::jobChannel().ImportHTTPSocket();
}

fw::Timer& MainWindow::ImportTimeoutTimer() const
{
    return transfer::jobChannel().ImportTimeoutTimer();
}

// The socket, its timeout timer and its resend timer are all taken from the one server channel.
// The window neither creates nor deletes them.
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
             // The list compiles only if the tuples all have the same type, so each handler added
             // here has to be a MainWindow method with the same signature, taking a
             // CanvasButtonClass. The entries run in the order written, and a button left out does
             // not get its Open from here.
             std::tuple { "ExpandButton_Open", ExpandButton_, &MainWindow::ExpandButton_Open },
             std::tuple { "LockButton_Open", LockButton_, &MainWindow::LockButton_Open },
             std::tuple { "UsernameClipBButton_Open", UsernameClipBButton_, &MainWindow::UsernameClipBButton_Open },
             std::tuple { "AddButton_Open", AddButton_, &MainWindow::AddButton_Open },
             std::tuple { "RemoveButton_Open", RemoveButton_, &MainWindow::RemoveButton_Open },
             std::tuple { "EditButton_Open", EditButton_, &MainWindow::EditButton_Open },
             std::tuple { "MasterPasswordButton_Open", MasterPasswordButton_, &MainWindow::MasterPasswordButton_Open },
             std::tuple { "WebButton_Open", WebButton_, &MainWindow::WebButton_Open },
             std::tuple { "PasswordClipBButton_Open", PasswordClipBButton_, &MainWindow::PasswordClipBButton_Open },
             std::tuple { "UnmaskButton_Open", UnmaskButton_, &MainWindow::UnmaskButton_Open },
             std::tuple { "TextclipButton_Open", TextclipButton_, &MainWindow::TextclipButton_Open },
             std::tuple { "OrganizeServiceButton_Open", OrganizeServiceButton_,
                          &MainWindow::OrganizeServiceButton_Open },
         }) {
        fw::dispatch(QString::fromLatin1(name), [&] { (this->*handler)(*button); });
    }
    // Runs last, so the window's own Open handler finds the picture buttons already opened.
    Event_Open();
}

// --- Menu-item accessors ---

#define QW_MENU_ITEM(item)                                                                                             \
    fw::MenuItem* MainWindow::item() const                                                                             \
    {                                                                                                                  \
        return app::menuInstance().find(QStringLiteral(#item));                                                        \
    }
// The one name is used as both the accessor and the text that is searched for, so it has to match
// the item's name in the menu exactly, odd ones such as dfdf included. Renaming an accessor
// therefore changes which item is found. The search is repeated on each call and nothing is cached
// here.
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
