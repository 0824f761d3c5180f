// The floater window: its layout and controls, the instance accessor and
// the window's own events. The handlers of its controls live in
// floater_choice.cpp (service choice, search, filter areas),
// floater_actions.cpp (handover, web, lock, expand, drop box, menu items).
#include "floater/ui/floater_window.h"

#include <QEvent>
#include <QMouseEvent>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/quit_guard.h"
#include "framework/exceptions.h"
#include "framework/loop/dispatch.h"
#include "framework/ui/application.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/drop.h"
#include "mainwindow/ui/links.h"

namespace floater {

namespace {

constexpr int kWidth = 395;
// Height while the controls are laid out; Event_Open() then cuts it to kHeight. The lowest control
// edge after opening is y = 56 (29 + 27 for the drop box), so the cut from 64 to 60 clips nothing.
constexpr int kLayoutHeight = 64;
constexpr int kHeight = 60;
constexpr int kTextSize = 12;
constexpr int kButtonSize = 26;

} // namespace

// Covers the three events that all the picture buttons handle; MouseEnter is bound separately for
// those that have such a handler. It expands to several statements, with the last semicolon left
// to the caller, so it must not be the unbraced body of an if.
#define FLOATER_BIND_BUTTON(control)                                                                                   \
    FW_BIND(control, MouseUp, mouseUp);                                                                                \
    FW_BIND(control, MouseDown, mouseDown);                                                                            \
    FW_BIND(control, Action, action)

// No control exists yet when this returns. The control pointers stay null until CreateControls0()
// has run, and the accessors dereference them unchecked, so nothing here may use an accessor.
FloaterWindow::FloaterWindow()
    : fw::Window(fw::WindowKind::GlobalFloating, /*hasCloseBox=*/true)
{
    // Its close ends the program.
    setCloseBoxDiscards(true);
}

void FloaterWindow::layoutControls()
{
    Layout();
    CreateControls();
    AddMenuHandlers(*this);
}

// Qt hides a window whose flags change, so these flags belong here, before the floater is first
// shown. The close button stays on because closing is one of the ways to quit.
void FloaterWindow::Layout()
{
    setTitle(QStringLiteral(" "));
    setWidth(kWidth);
    setHeight(kLayoutHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
}

void FloaterWindow::CreateControls()
{
    CreateControls0();
}

// Both pop-ups share one row, so only the left edge and width vary: category spans x 6 to 120 and
// service 210 to 375, leaving room for the filter areas and the search field between them. The
// window is the parent and owns the result.
fw::PopupMenu* FloaterWindow::makePopupMenu(const char* name, int left, int width)
{
    auto* m = new fw::PopupMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    m->setTextSize(kTextSize);
    fw::place(m, left, 6, width, 20);
    return m;
}

// The timer is returned switched off and without a handler. The caller connects its action, and
// nothing fires until some handler sets another mode.
fw::Timer* FloaterWindow::makeTimer(const char* name, int periodMs)
{
    auto* t = new fw::Timer(this, QString::fromLatin1(name));
    t->setObjectName(QString::fromLatin1(name));
    t->setPeriod(periodMs);
    t->setMode(fw::Timer::Off);
    return t;
}

// Each control is created and its pointer stored before its events are bound, since the bindings
// work on that pointer. Keep that order when adding one.
void FloaterWindow::CreateControls0()
{
    ServiceMenu_ = makePopupMenu("ServiceMenu", 210, 165);
    FW_BIND(ServiceMenu, Change, change);
    FW_BIND(ServiceMenu, MouseDown, mouseDown);

    CategoryPopupMenu_ = makePopupMenu("CategoryPopupMenu", 6, 114);
    FW_BIND(CategoryPopupMenu, Change, change);
    FW_BIND(CategoryPopupMenu, MouseDown, mouseDown);

    Canvas1_ = fw::makeCanvas(this, 8, 30, 113, 23);
    // Only the framework's exception family is absorbed here. Letting it out would abandon the
    // rest of this method and leave the later control pointers null.
    try {
        Canvas1_->setBackdrop(app::brindlecotelgPicture());
    } catch (const fw::RuntimeException&) {
        // Without the logo's picture the canvas stays empty.
    }
    FW_BIND(Canvas1, MouseDown, mouseDown);
    FW_BIND(Canvas1, MouseExit, mouseExit);
    FW_BIND(Canvas1, MouseEnter, mouseEnter);

    // Neighbouring buttons are 29 pixels apart, 26 for the button and 3 for the gap: web at 209,
    // user name at 238, password at 267, then lock at 320 and expand at 349.
    PasswordClipBButton_ = fw::makePictureButton<CanvasButtonClass>(this, 267, 29, kButtonSize);
    FLOATER_BIND_BUTTON(PasswordClipBButton);
    FW_BIND(PasswordClipBButton, MouseEnter, mouseEnter);
    UsernameClipBButton_ = fw::makePictureButton<CanvasButtonClass>(this, 238, 29, kButtonSize);
    FLOATER_BIND_BUTTON(UsernameClipBButton);
    FW_BIND(UsernameClipBButton, MouseEnter, mouseEnter);
    WebButton_ = fw::makePictureButton<CanvasButtonClass>(this, 209, 29, kButtonSize);
    FLOATER_BIND_BUTTON(WebButton);
    LockButton_ = fw::makePictureButton<CanvasButtonClass>(this, 320, 29, kButtonSize);
    FLOATER_BIND_BUTTON(LockButton);
    ExpandButton_ = fw::makePictureButton<CanvasButtonClass>(this, 349, 29, kButtonSize);
    FLOATER_BIND_BUTTON(ExpandButton);

    WindowMoveTimer_ = makeTimer("WindowMoveTimer", 200);
    fw::connectHandler(QStringLiteral("WindowMoveTimer_Action"), WindowMoveTimer_->actionEvent,
                       [this](fw::Timer& t) { WindowMoveTimer_Action(t); });

    ImportExportCanvas_ = fw::makeCanvas(this, 299, 35, 16, 16);

    SearchEditField_ = new fw::TextField(this);
    SearchEditField_->setObjectName(QStringLiteral("SearchEditField"));
    SearchEditField_->setTextSize(kTextSize);
    SearchEditField_->setLimitText(8);
    fw::place(SearchEditField_, 150, 5, 55, 22);
    FW_BIND(SearchEditField, TextChange, textChange);
    fw::raisePresses(SearchEditField_, QStringLiteral("SearchEditField_MouseDown"),
                     [this](int x, int y) { return SearchEditField_MouseDown(*SearchEditField_, x, y); });

    SubCategoryPopupArrow_ = fw::makePopupArrow(this, 124, 17);
    FW_BIND(SubCategoryPopupArrow, MouseEnter, mouseEnter);

    // Designed outside the window; the Open event moves it onto the
    // user-name button's place.
    TextclipButton_ = fw::makePictureButton<CanvasButtonClass>(this, -40, 31, kButtonSize);
    FLOATER_BIND_BUTTON(TextclipButton);
    FW_BIND(TextclipButton, MouseEnter, mouseEnter);

    SortByPopupArrow_ = fw::makePopupArrow(this, 379, 17);

    // Forms one filter area with the arrow at the same x: the picture covers y 7 to 15 and the
    // arrow starts at 17. Both bind MouseEnter, so the pointer is noticed whichever half it enters
    // first.
    SubCategoryPopupCanvas_ = fw::makeCanvas(this, 124, 7, 9, 9);
    FW_BIND(SubCategoryPopupCanvas, MouseEnter, mouseEnter);
    SortByPopupCanvas_ = fw::makeCanvas(this, 379, 7, 9, 9);

    SubCatSelectTimer_ = makeTimer("SubCatSelectTimer", 100);
    fw::connectHandler(QStringLiteral("SubCatSelectTimer_Action"), SubCatSelectTimer_->actionEvent,
                       [this](fw::Timer& t) { SubCatSelectTimer_Action(t); });

    DropURLProgressWheel_ = new fw::ProgressWheel(this);
    DropURLProgressWheel_->setGeometry(192, 35, 16, 16);
    // An explicit hide keeps the wheel hidden when the window itself is shown;
    // setDropProgressVisible() in the main window's link turns it on. Its 16 pixels from x = 192
    // just fill the gap between drop box and web button.
    DropURLProgressWheel_->hide();

    ServiceTypePopupArrow_ = fw::makePopupArrow(this, 136, 17);
    FW_BIND(ServiceTypePopupArrow, MouseEnter, mouseEnter);
    ServiceTypePopupCanvas_ = fw::makeCanvas(this, 136, 7, 9, 9);
    FW_BIND(ServiceTypePopupCanvas, MouseEnter, mouseEnter);

    DropCanvas_ = fw::makeCanvas(this, 165, 29, 26, 27);
    FW_BIND(DropCanvas, MouseDown, mouseDown);

    // Each call puts its second control directly after its first, so the pairs must run in chain
    // order: service, category, search.
    QWidget::setTabOrder(ServiceMenu_, CategoryPopupMenu_);
    QWidget::setTabOrder(CategoryPopupMenu_, SearchEditField_);
}

#undef FW_BIND_BUTTON
#undef FW_BIND

// Needs layoutControls() to have run, because the table below copies the button pointers and
// dereferences them.
void FloaterWindow::onOpen()
{
    // The picture buttons' Open events, then the window's.
    for (auto [name, button, handler] : {
             // Every row must deduce to the same tuple type, so a control of another class, or a
             // handler with another signature, cannot be added to this list.
             std::tuple { "PasswordClipBButton_Open", PasswordClipBButton_, &FloaterWindow::PasswordClipBButton_Open },
             std::tuple { "UsernameClipBButton_Open", UsernameClipBButton_, &FloaterWindow::UsernameClipBButton_Open },
             std::tuple { "WebButton_Open", WebButton_, &FloaterWindow::WebButton_Open },
             std::tuple { "LockButton_Open", LockButton_, &FloaterWindow::LockButton_Open },
             std::tuple { "ExpandButton_Open", ExpandButton_, &FloaterWindow::ExpandButton_Open },
             std::tuple { "TextclipButton_Open", TextclipButton_, &FloaterWindow::TextclipButton_Open },
         }) {
        // The lambda refers to the loop's variables, so the handler has to run before dispatch
        // returns. Each button gets its own dispatch under its own event name.
        fw::dispatch(QString::fromLatin1(name), [&] { (this->*handler)(*button); });
    }
    Event_Open();
}

void FloaterWindow::Event_Open()
{
    // The height must be set first, because the next call freezes whatever size the window has at
    // that moment.
    setHeight(kHeight);
    // Not resizable, at the size it has now.
    setFixedSize(QWidget::width(), QWidget::height());

    // The target belongs to the drop canvas. This method is meant to run once per window, as a
    // second run would attach another target. The drop position is not passed on, and the
    // handler's action argument is always 0.
    auto* drop = new fw::DropTarget(DropCanvas_);
    drop->onDrop = [this](const QString& text, QPoint) {
        fw::dispatch(QStringLiteral("DropCanvas_DropObject"), [&] { DropCanvas_DropObject(*DropCanvas_, text, 0); });
    };

    // The text-clip button takes the user-name button's place, one pixel
    // lower; the selected service decides which of the two shows.
    TextclipButton().move(UsernameClipBButton().x(), UsernameClipBButton().y() + 1);

    const QString sortHelp = QStringLiteral("Sort the displayed services. For example, this allows you to have "
                                            "recently used services shown at the top of the list.");
    // Picture and arrow look like one area to the user, so both carry the same text.
    SortByPopupArrow().setHelpTag(sortHelp);
    SortByPopupCanvas().setHelpTag(sortHelp);
    DropCanvas().setHelpTag(QStringLiteral("To add a new service, drag a web address (URL) from a web browser onto "
                                           "this dropbox, or right-click it and select 'Paste URL or Textclip'."));
    LockButton().setHelpTag(QStringLiteral("Hides the global floating window instantly to protect your data from "
                                           "view. You then need to re-enter your master password to continue."));
    CategoryPopupMenu().setHelpTag(QStringLiteral("Show services in the selected category. Selecting 'All' shows "
                                                  "all services. Hold down the 'Ctrl' key to keep the existing "
                                                  "service type when changing categories."));
    ExpandButton().setHelpTag(QStringLiteral("Minimizes and maximizes the main window. The minimum size takes up "
                                             "very little screen area and floats above all other windows."));
    WebButton().setHelpTag(QStringLiteral("Makes your Web browser go to the 'Web Address' set for this service. "
                                          "Hold 'Ctrl' key down to copy it to the clipboard instead."));
}

void FloaterWindow::Event_Activate()
{
    // Turning to the floater counts as use of the program, even though the main window is not the
    // one activated.
    mainwindow::links().shell->resetAutoLockTimer();
}

// Returning true keeps the window open, false lets it close. With no quit under way the user is
// asked, and a true answer from keepRunningForUnsavedData() cancels the close. With QuitRequested
// set the result is false at once, so the same question is not put twice.
bool FloaterWindow::Event_CancelClose(bool appQuitting)
{
    // A quit under way has asked the main window already.
    if (appQuitting || app::state().QuitRequested)
        return false;
    return app::keepRunningForUnsavedData();
}

// Asks nothing itself; the question about unsaved data belongs to Event_CancelClose(), which can
// still stop the close.
void FloaterWindow::Event_Close()
{
    // Closing the floater ends the program at once, unless a quit is
    // already under way.
    if (!app::state().QuitRequested)
        fw::Application::quit();
}

void FloaterWindow::AddMenuHandlers(fw::Window& window)
{
    // Throws std::bad_cast for any other kind of window; layoutControls() passes *this, so the
    // cast holds. The handlers keep a reference to the window and must not outlive it.
    auto& self = dynamic_cast<FloaterWindow&>(window);
    self.addMenuHandler(QStringLiteral("HelpUserManual"), [&self] { return self.HelpUserManual_Action(); });
    self.addMenuHandler(QStringLiteral("FileQuit"), [&self] { return self.FileQuit_Action(); });
}

// Callers get a reference without ownership. The first call pays for construction, layout and the
// Open events, whichever caller that is.
FloaterWindow& floaterWindowInstance()
{
    return fw::instance<FloaterWindow>();
}

} // namespace floater
