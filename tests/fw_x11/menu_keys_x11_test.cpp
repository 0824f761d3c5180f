// The keys the menu bar names, pressed on a real X server (the private Xvfb
// of the x11 tests, through XTest) while a field has the focus: where the
// window in front handles the menu bar's item, it runs, whatever
// line-editing binding the field has for the key; elsewhere, and for the
// editing keys (Copy, Cut, Paste, Select All, Undo), the key stays the
// field's. Return in a field presses the window's default button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>

#include <functional>
#include <vector>

#include "app/ui/menu_bar.h"
#include "framework/ui/builders.h"
#include "framework/ui/buttons.h"
#include "framework/ui/modal.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "mainwindow/ui/main_window.h"
#include "server/server_state.h"
#include "server/ui/settings_dialog.h"
#include "servicelist/list_fixture.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "transfer/ui/import_export_dialog.h"

namespace {

using testenv::waitUntil;
using testenv::x11::pressKey;

// The letter of a menu shortcut ("Ctrl+E").
int letterOf(const QKeySequence& shortcut)
{
    const Qt::Key key = shortcut[0].key();
    EXPECT_TRUE(key >= Qt::Key_A && key <= Qt::Key_Z) << shortcut.toString().toStdString();
    return key;
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testenv::x11::hasXTest())
            GTEST_SKIP() << "needs an X display with XTest";
    }
};

// A window with one field of each kind, which runs every item of the
// program's menu bar itself and notes it.
class Fields : public fw::Window {
public:
    Fields()
    {
        setTitle(QStringLiteral("Fields"));
        setBounds(100, 100, 420, 260);
        text = fw::place(new fw::TextField(this), 10, 10, 200, 22);
        password = fw::place(new fw::TextField(this), 10, 40, 200, 22);
        password->setPassword(true);
        combo = fw::place(new fw::ComboBox(this), 10, 70, 200, 24);
        combo->addRows({ QStringLiteral("one"), QStringLiteral("two") });
        notes = fw::place(new fw::TextArea(this), 10, 110, 300, 100);
    }
    void runsItem(const QString& name)
    {
        addMenuHandler(name, [this, name] {
            ran.push_back(name);
            return true;
        });
    }
    fw::TextField* text = nullptr;
    fw::TextField* password = nullptr;
    fw::ComboBox* combo = nullptr;
    fw::TextArea* notes = nullptr;
    std::vector<QString> ran;
};

struct Shortcut {
    QString item;
    QKeySequence keys;
};

// Every item of the program's menu bar that names a key.
std::vector<Shortcut> menuShortcuts(fw::MenuModel& menu)
{
    std::vector<Shortcut> out;
    std::function<void(fw::MenuItem&)> walk = [&](fw::MenuItem& item) {
        if (item.count() == 0 && !item.shortcut().isEmpty())
            out.push_back({ item.name(), fw::MenuModel::keySequence(item.shortcut()) });
        for (int i = 0; i < item.count(); ++i)
            walk(*item.item(i));
    };
    walk(menu.bar());
    return out;
}

bool fieldOwns(const QKeySequence& keys)
{
    for (const auto owned :
         { QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Undo })
        if (QKeySequence::keyBindings(owned).contains(keys))
            return true;
    return false;
}

class MenuKeysX11 : public X11Test {
protected:
    void TearDown() override
    {
        testenv::destroyAllWindows();
        testenv::drainEvents();
        app::resetMenuInstanceForTesting();
    }
};

TEST_F(MenuKeysX11, TheMenuBarsKeysWorkFromEveryKindOfFieldAndTheEditingKeysStayTheFields)
{
    app::Menu& menu = app::menuInstance();
    Fields* w = fw::create<Fields>();
    const std::vector<Shortcut> shortcuts = menuShortcuts(menu);
    ASSERT_GE(shortcuts.size(), 8u);
    for (const Shortcut& s : shortcuts)
        w->runsItem(s.item);
    w->show();
    ASSERT_TRUE(testenv::x11::activate(*w));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    // Each key is followed by Ctrl+I (File > Import...): once Import has
    // run, the key before it has been handled too.
    const QString marker = QStringLiteral("FileImport");
    const struct {
        const char* what;
        QWidget* field;
        std::function<QString()> text;
    } fields[] = {
        { "a text field", w->text, [w] { return w->text->text(); } },
        { "a password field", w->password, [w] { return w->password->text(); } },
        { "a combo box's field", w->combo->lineEdit(), [w] { return w->combo->text(); } },
        { "the notes", w->notes, [w] { return w->notes->text(); } },
    };
    for (const auto& f : fields) {
        for (const Shortcut& s : shortcuts) {
            SCOPED_TRACE(std::string(f.what) + ", " + s.keys.toString().toStdString());
            f.field->setFocus();
            ASSERT_TRUE(waitUntil([&] { return f.field->hasFocus(); }));
            const QString before = f.text();
            w->ran.clear();
            pressKey(letterOf(s.keys), true);
            pressKey(Qt::Key_I, true);
            const bool owned = fieldOwns(s.keys);
            std::vector<QString> expected { marker };
            if (!owned)
                expected.insert(expected.begin(), s.item);
            waitUntil([&] { return w->ran.size() >= expected.size(); }, 3000);
            testenv::drainEvents();
            EXPECT_EQ(w->ran, expected) << (owned ? "the field did not keep its key" : "the item did not run");
            if (!owned) {
                EXPECT_EQ(f.text(), before) << "the field took the key as well";
            }
        }
    }
    // Paste reached the fields: each holds the pasted text.
    EXPECT_TRUE(w->text->text().contains(QStringLiteral("pasted")));
    EXPECT_TRUE(w->notes->text().contains(QStringLiteral("pasted")));
}

TEST_F(MenuKeysX11, CtrlEInTheMainWindowsSearchFieldOpensExport)
{
    listtest::resetListModules(false);
    store::state().LastSelectedCategory = QStringLiteral("All");
    app::menuInstance();
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    store::rebuildCategoryMenus();
    main.rebuildServiceMenu();
    main.show();
    ASSERT_TRUE(testenv::x11::activate(main));
    main.SearchEditField().setFocus();
    ASSERT_TRUE(waitUntil([&] { return main.SearchEditField().hasFocus(); }));

    QString opened;
    testenv::fakeModalHook().on<transfer::ImportExportDialog>([&](transfer::ImportExportDialog& d) {
        opened = d.title();
        d.hide();
    });
    pressKey(Qt::Key_E, true);
    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 5000)) << "Ctrl+E opened nothing";
    EXPECT_EQ(opened, QStringLiteral("Export"));
    listtest::resetListModules(true);
}

// In a window where the menu bar's item would do nothing, its key stays the
// field's: Ctrl+E moves to the end of the line, as before the menu took keys.
TEST_F(MenuKeysX11, AKeyWhoseItemWouldDoNothingInTheWindowStaysTheFields)
{
    app::menuInstance();
    Fields* w = fw::create<Fields>();
    w->runsItem(QStringLiteral("FileImport"));
    w->show();
    ASSERT_TRUE(testenv::x11::activate(*w));
    w->text->setText(QStringLiteral("abc"));
    w->text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w->text->hasFocus(); }));
    w->text->setCursorPosition(0);
    pressKey(Qt::Key_E, true);
    pressKey(Qt::Key_I, true);
    waitUntil([&] { return !w->ran.empty(); }, 3000);
    testenv::drainEvents();
    EXPECT_EQ(w->ran, std::vector<QString> { QStringLiteral("FileImport") });
    EXPECT_EQ(w->text->cursorPosition(), 3) << "Ctrl+E did not move to the end of the line";
}

// A window open modally in front: the menu bar's keys pressed in its field
// never reach the window behind it, whose items they name.
TEST_F(MenuKeysX11, TheMenuBarsKeysNeverReachBehindAModalWindow)
{
    app::Menu& menu = app::menuInstance();
    const std::vector<Shortcut> shortcuts = menuShortcuts(menu);
    Fields* behind = fw::create<Fields>();
    for (const Shortcut& s : shortcuts)
        behind->runsItem(s.item);
    behind->show();
    ASSERT_TRUE(testenv::x11::activate(*behind));
    Fields* front = fw::create<Fields>();
    front->setTitle(QStringLiteral("In front"));
    // The window in front runs Import only: the marker that the keys before
    // it have been handled.
    front->runsItem(QStringLiteral("FileImport"));
    bool ranModally = false;
    testenv::fakeModalHook().onTitle(QStringLiteral("In front"), [&](fw::Window&) {
        ranModally = true;
        ASSERT_TRUE(testenv::x11::activate(*front));
        front->text->setFocus();
        ASSERT_TRUE(waitUntil([&] { return front->text->hasFocus(); }));
        for (const Shortcut& s : shortcuts) {
            // Quit ends the program from any window.
            if (s.item == QStringLiteral("FileQuit") || s.item == QStringLiteral("FileImport"))
                continue;
            SCOPED_TRACE(s.keys.toString().toStdString());
            front->ran.clear();
            pressKey(letterOf(s.keys), true);
            pressKey(Qt::Key_I, true);
            waitUntil([&] { return !front->ran.empty(); }, 3000);
            testenv::drainEvents();
            EXPECT_EQ(front->ran, std::vector<QString> { QStringLiteral("FileImport") });
        }
        front->hide();
    });
    fw::showModal(*front);
    EXPECT_TRUE(ranModally);
    EXPECT_EQ(behind->ran, std::vector<QString> {}) << "items ran behind the modal window";
}

// Return presses the default button only where no control takes it for
// itself: the notes take it as a line break, a list open under a popup menu
// as the choice of a row; a disabled default button presses nothing.
TEST_F(MenuKeysX11, ReturnPressesTheDefaultButtonOnlyWhereNoControlTakesIt)
{
    app::menuInstance();
    Fields* w = fw::create<Fields>();
    auto* popup = fw::place(new fw::PopupMenu(w), 220, 10, 120, 24);
    popup->addRows({ QStringLiteral("first"), QStringLiteral("second") });
    auto* button = fw::place(new fw::PushButton(w, QStringLiteral("OK")), 330, 220, 80, 24);
    int presses = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++presses; });
    w->setDefaultButton(button);
    w->show();
    ASSERT_TRUE(testenv::x11::activate(*w));
    const struct {
        const char* what;
        QWidget* field;
        bool enabled;
        int key;
        int presses;
        std::function<bool()> before; // the state the key meets
        std::function<bool()> after;
    } rows[] = {
        { "Return in a text field", w->text, true, Qt::Key_Return, 1, {}, {} },
        { "Enter in a password field", w->password, true, Qt::Key_Enter, 1, {}, {} },
        { "Return in the notes",
          w->notes,
          true,
          Qt::Key_Return,
          0,
          {},
          [w] { return w->notes->text().contains(u'\n') || w->notes->text().contains(u'\r'); } },
        { "Return in an open popup menu's list", popup, true, Qt::Key_Return, 0,
          [popup] {
              popup->showPopup();
              popup->view()->setCurrentIndex(popup->view()->model()->index(1, 0));
              return waitUntil([popup] { return popup->view()->isVisible() && popup->view()->hasFocus(); }, 5000);
          },
          [popup] { return !popup->view()->isVisible() && popup->text() == QStringLiteral("second"); } },
        { "Return with the default button disabled", w->text, false, Qt::Key_Return, 0, {}, {} },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        button->setEnabled(r.enabled);
        r.field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return r.field->hasFocus(); }));
        if (r.before) {
            ASSERT_TRUE(r.before());
        }
        presses = 0;
        pressKey(r.key);
        // Ctrl+I after it: once that has reached the window, Return has too.
        w->ran.clear();
        w->runsItem(QStringLiteral("FileImport"));
        pressKey(Qt::Key_I, true);
        waitUntil([&] { return !w->ran.empty(); }, 3000);
        testenv::drainEvents();
        EXPECT_EQ(presses, r.presses);
        if (r.after) {
            EXPECT_TRUE(r.after());
        }
    }
}

TEST_F(MenuKeysX11, ReturnInTheConnectionWindowsAddressFieldPressesConnect)
{
    server::resetState();
    server::QNServerDialog& w = server::qnServerDialogInstance();
    int connects = 0;
    QObject::connect(w.ConnectWithQNSButton, &QAbstractButton::clicked, [&] { ++connects; });
    w.show();
    ASSERT_TRUE(testenv::x11::activate(w));
    // A closed port on this computer: the connection fails at once.
    w.IPAddressTextField->setText(QStringLiteral("127.0.0.1:9"));
    w.IPAddressTextField->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w.IPAddressTextField->hasFocus(); }));
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return connects > 0; }, 5000)) << "Return did not press Connect";
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(w.IPAddressTextField->text(), QStringLiteral("127.0.0.1:9"));
    w.close();
    testenv::drainEvents();
    server::resetState();
}

} // namespace
