#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "framework/ui/modal.h" // showModal, with the window

class QMenuBar;

namespace fw {

class MenuModel;
class Picture;

enum class WindowKind {
    Document,       // title bar; close box unless hasCloseBox is false
    MovableModal,   // dialog with a title bar, shown with showModal
    PlainBox,       // no title bar, no border (splash)
    ShadowedBox,    // a border and the window manager's shadow, no title bar (about box)
    GlobalFloating, // tool window above all applications (floater, confirmation)
};

// A top-level window of the program: a parentless QWidget with window flags
// (a parent would delete its "child" windows with it).
//
// Lifecycle: create<W>() or instance<W>() construct the window, then run
// layoutControls() and onOpen(), before the caller's next statement. hide()
// keeps the window and its controls. close() raises onClose() and destroys
// the window (WA_DeleteOnClose); the next instance<W>() builds a new one. A
// user's close request on a window without a close box is ignored, or hides
// the window when setCloseRequestHides(true); one on a window with a close
// box is first put to onCancelClose(false), which may keep the window open,
// then raises onClose(). The window its accessor hands out (instance<W>())
// is then hidden and kept, with everything its users filled in (rows,
// pictures, settings), as its Cancel keeps it; a window made for one
// showing (create<W>()) or one that says so (setCloseBoxDiscards) is
// destroyed. close() from code always closes (the application's quit asks
// every window's onCancelClose(true) before it closes any).
//
// Left and top are the frame's: the window manager's title bar and border
// included, as a window is placed on a desktop; width and height are the
// content area's (below a shown menu bar). All are read and set also while
// hidden. A place set is kept inside the available area of its screen, so
// the title bar can always be reached; a window never placed by the program
// is placed by the window manager, except that showModal() and a showing at
// creation centre it over the window that asks (placeOverAsker). onMoved()
// is raised for user moves only:
// moves from the setters, and the window manager's placement at show, raise
// nothing.
//
// Controls are made with the window as parent; they land in content().
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(WindowKind kind = WindowKind::Document, bool hasCloseBox = true);
    ~Window() override;

    WindowKind kind() const { return kind_; }
    bool hasCloseBox() const { return hasCloseBox_; }
    void setCloseRequestHides(bool hides) { closeRequestHides_ = hides; }
    // The user's close box destroys this window even when its accessor
    // hands it out: a window that fills itself as it is made and whose own
    // buttons close it (a question, a message), or whose close ends the
    // program.
    void setCloseBoxDiscards(bool discards) { closeBoxDiscards_ = discards; }
    // Set by instance<W>() on the window it hands out.
    void setAccessorInstance() { accessorInstance_ = true; }
    // The user's close box hides this window and keeps it.
    bool keptAtCloseBox() const { return accessorInstance_ && !closeBoxDiscards_; }

    QString title() const { return title_; }
    void setTitle(const QString& title);

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);

    // Centres the frame over another window's frame (kept on its screen).
    void placeOver(const QWidget& owner);
    // The one placement of questions, messages and reports: centred over
    // the window that asks (WindowRegistry::asker), when one shows.
    void placeOverAsker();
    // Placed by placeOver, and neither moved by the user nor placed by code
    // since: showModal centres it afresh each time.
    bool isPlacedOverOwner() const { return placedOverOwner_; }
    // Never placed by the program or the user, or placed over its owner
    // since: showModal, and a showing at creation, centre it over the
    // window that asks.
    bool opensOverAsker() const { return !testAttribute(Qt::WA_Moved) || placedOverOwner_; }
    // Places the frame beside another window's frame: to its right, else to
    // its left, else where it overlaps least, on the other's screen; the
    // tops level.
    void placeBeside(const QWidget& other);

    // The parent of the window's controls.
    QWidget* content() const { return content_; }

    // A picture drawn behind the controls, from the content's top left.
    void setBackdrop(std::shared_ptr<Picture> picture);
    const std::shared_ptr<Picture>& backdrop() const { return backdrop_; }
    void setBackgroundColor(const QColor& color);

    // Closes the window: onClose(), then destruction. Use this (not
    // QWidget::close through a base pointer) so the close counts as the
    // program's own and is never refused for a missing close box.
    bool close();
    // Asks the window whether a close may go on (onCancelClose): true keeps
    // it open. The user's close asks with `appQuitting` false, the
    // application's quit asks every window first with true. A handler that
    // fails lets the close go on.
    bool cancelClose(bool appQuitting);
    // A quit is asked, before anything is saved for it: a window that holds
    // edits of the user's not stored yet (fields typed, a cell being
    // edited) stores them as its own Save or Close would, or asks its user
    // what to do with them, only when `mayAsk` (onSettleEditsForQuit).
    // False keeps the program running: the user went back, or the window
    // could not store them and says why, or it may not ask. A handler that
    // fails keeps the program running too, with the edits.
    bool settleEditsForQuit(bool mayAsk);
    // The window has been closed (it may still await deletion).
    bool isClosed() const { return closed_; }
    // True while the window's own Close event runs: it is closed for the
    // registry, yet still the implicit instance its accessor hands out.
    bool isClosing() const { return closing_; }

    // Shown at creation, as a layout marked visible: once the code that made
    // it returns to the event loop, unless that code has shown or hidden it
    // itself. A window shown modally at once (as questions are) is shown
    // once, modally: showing it plainly and then anew for the modality
    // races with the window manager, which may then leave it unmapped.
    void setVisibleAtCreation(bool visible) { visibleAtCreation_ = visible; }

    void setVisible(bool visible) override;

    // The button that answers Return and Enter, also from text fields whose
    // KeyDown did not take the key; a held key presses it once, at its
    // first stroke, never at its repeats. Escape presses nothing.
    void setDefaultButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const { return defaultButton_; }

    // The control that takes the focus each time the program shows the
    // window, a text field with its whole text selected: the password
    // field of a window that asks for one, so that what the user types at
    // once goes there and replaces a pre-filled text. Without one the
    // window's focus stays where its last showing left it.
    void setFocusAtShowing(QWidget* control) { focusAtShowing_ = control; }

    // Menu handlers bound by item name; the handler returns whether it
    // handled the item.
    void addMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool hasMenuHandler(const QString& itemName) const { return menuHandlers_.contains(itemName); }
    // Runs the handler bound to the item; false when none is bound or it
    // did not handle the item.
    bool handleMenuItem(const QString& itemName);

    // Shows a menu bar view of the model at the top of the window.
    void showMenuBar(MenuModel& model);
    QMenuBar* menuBarView() const { return menuBar_; }

    // The class name without namespaces ("MainWindow"), used for handler
    // names in error reports.
    QString className() const;

    // Runs layoutControls() and onOpen() once; create<W>() calls it.
    void construct();
    bool isConstructed() const { return constructed_; }

    // Raised by the menu enabling pass for the front window.
    void runEnableMenuItems();

protected:
    // The control setFocusAtShowing named; a window whose asking control
    // depends on what it shows gives it here (null: none now).
    virtual QWidget* focusAtShowing() const { return focusAtShowing_; }
    virtual void layoutControls() {}
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual bool onCancelClose(bool appQuitting) { return false; }
    virtual bool onSettleEditsForQuit(bool mayAsk) { return true; }
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onMoved() {}
    virtual void onResized() {}
    // A press on the window itself (not taken by a control), in content
    // coordinates. true claims it: onMouseUp follows.
    virtual bool onMouseDown(int x, int y) { return false; }
    virtual void onMouseUp(int x, int y) {}
    virtual void onMouseEnter() {}
    virtual void onMouseExit() {}
    virtual void onEnableMenuItems() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // Between a window placed beside another and that window.
    static constexpr int kBesideGap = 20;

    int menuBarHeight() const;
    // The frame's coming size: the content and the frame the window
    // manager puts around it.
    QSize expectedFrameSize(const QWidget& beside) const;
    void placeContent();
    // The frame place nearest to the one asked for at which a frame of the
    // window's coming size lies on the screen's available area.
    QPoint placeOnScreen(QPoint frame, QSize content) const;
    void raiseEvent(const char* event, const std::function<void()>& fn);

    WindowKind kind_;
    bool hasCloseBox_;
    bool closeRequestHides_ = false;
    bool closeBoxDiscards_ = false;
    bool accessorInstance_ = false;
    bool closingByCode_ = false;
    bool closed_ = false;
    bool closing_ = false;
    bool constructed_ = false;
    bool visibleAtCreation_ = false;
    bool showAtCreationPending_ = false;
    bool firstMoveAfterShow_ = false;
    bool pressClaimed_ = false;
    bool placedOverOwner_ = false;
    QPoint codePosition_;
    QString title_;
    QWidget* content_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QWidget> focusAtShowing_;
    std::shared_ptr<Picture> backdrop_;
    QHash<QString, std::function<bool()>> menuHandlers_;
};

// Every live window of the program, implicit instances or not, front to
// back (the most recently shown or activated first; windows never shown
// last). Closed windows are not listed.
class WindowRegistry {
public:
    static QList<Window*> windows();
    // The active modal window, else the active window, else the first
    // visible window; null when none.
    static Window* front();
    // The window a question or message belongs to: front() leaving out
    // `except` (the question's own window) and hidden windows; null when no
    // window shows.
    static Window* asker(const QWidget* except = nullptr);
    static int count() { return int(windows().size()); }

    // Used by Window.
    static void added(Window* w);
    static void removed(Window* w);
    static void broughtToFront(Window* w);
};

// Makes a window and runs its layout and Open event.
template <class W, class... Args>
W* create(Args&&... args)
{
    W* w = new W(std::forward<Args>(args)...);
    w->construct();
    return w;
}

// The implicit instance of a window class: the open one (shown or hidden),
// or a new one built now. It never shows, moves or resets a window it finds.
template <class W>
W& instance()
{
    static QPointer<W> current;
    // A Close event that reaches its own window through the accessor gets
    // that window, not a new one (which a quit would then have to close).
    if (!current || (current->isClosed() && !current->isClosing())) {
        current = create<W>();
        current->setAccessorInstance();
    }
    return *current;
}

// The front-most live window of class W, without creating one; null when
// none is open.
template <class W>
W* findWindow()
{
    for (Window* w : WindowRegistry::windows())
        if (auto* found = dynamic_cast<W*>(w))
            return found;
    return nullptr;
}

// The top-left corner of a frame of `size` beside the frame `other`, `gap`
// pixels from it, its top level with other's: to the right, else to the
// left, else against the screen edge on the roomier side (overlapping
// least); always inside `area` as far as the size allows.
QPoint placeBesideFrame(const QRect& other, const QSize& size, const QRect& area, int gap);

// Sets the window's opacity (0 transparent … 1 opaque). It needs a
// compositor to show, and reads back rounded to 1/255.
void setWindowOpacity(QWidget* window, double fraction);

// The window a widget belongs to, as an fw::Window (null for others).
Window* windowOf(QWidget* widget);
// The parent a control should take: a window's content area, else the
// widget itself.
QWidget* contentParent(QWidget* parent);

} // namespace fw
