// Menus: one shared model whose shortcuts work in every window (modal ones
// and those without a menu bar), enabled by the framework's pass right
// before the shortcut is matched, dispatched to the front window by name.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

#include "framework/ui/application.h"
#include "framework/ui/menu/menu_model.h"
#include "framework/ui/modal.h"
#include "framework/ui/window.h"
#include "support/ui/fakes_ui.h"
#include "ui_helpers.h"

namespace {

std::vector<QString> passLog;

class TestApp : public fw::Application {
protected:
    void onEnableMenuItems() override { passLog.push_back(QStringLiteral("App")); }
};

class Bound : public fw::Window {
public:
    explicit Bound(QString name, fw::WindowKind kind = fw::WindowKind::Document)
        : fw::Window(kind)
        , name_(std::move(name))
    {
        setTitle(name_);
        setBounds(50, 50, 240, 160);
    }
    std::function<void()> enabling;
    std::vector<QString> handled;

    void bind(const QString& item, bool result = true)
    {
        addMenuHandler(item, [this, item, result] {
            handled.push_back(item);
            return result;
        });
    }

protected:
    void onEnableMenuItems() override
    {
        passLog.push_back(name_);
        if (enabling)
            enabling();
    }

private:
    QString name_;
};

class ModalDialog : public Bound {
public:
    ModalDialog()
        : Bound(QStringLiteral("Dialog"), fw::WindowKind::MovableModal)
    {
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        passLog.clear();
        app = std::make_unique<TestApp>();
        model = std::make_unique<fw::MenuModel>();
        fw::MenuItem& file = model->addMenu({ QStringLiteral("FileMenu"), QStringLiteral("File"), {}, false });
        file.append({ QStringLiteral("FileImport"), QStringLiteral("Import..."), QStringLiteral("Cmd+I") });
        file.append({ QStringLiteral("UntitledMenu5"), QStringLiteral("-") });
        file.append({ QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), true,
                      fw::MenuItemKind::Quit });
        fw::MenuItem& sync = model->addMenu({ QStringLiteral("SyncMenu"), QStringLiteral("Sync") });
        sync.append({ QStringLiteral("SyncShowMonitorItem"), QStringLiteral("Show Activity Monitor..."),
                      QStringLiteral("Cmd+B") });
        fw::MenuItem& help = model->addMenu({ QStringLiteral("HelpMenu"), QStringLiteral("Help"), {}, false });
        help.append(
            { QStringLiteral("HelpUserManual"), QStringLiteral("Display User Manual..."), QStringLiteral("Cmd+M") });
        help.append(
            { QStringLiteral("AppleAbout"), QStringLiteral("About Q & A..."), {}, false, fw::MenuItemKind::About });
        fw::MenuModel::setApplication(model.get());
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        testenv::drainEvents();
        fw::MenuModel::setApplication(nullptr);
        model.reset();
        app.reset();
    }

    std::unique_ptr<TestApp> app;
    std::unique_ptr<fw::MenuModel> model;
};

TEST_F(MenuTest, AShortcutFiresInAWindowWithoutAMenuBar)
{
    Bound floater(QStringLiteral("Floater"), fw::WindowKind::GlobalFloating);
    floater.bind(QStringLiteral("HelpUserManual"));
    ASSERT_EQ(floater.menuBarView(), nullptr);
    ASSERT_TRUE(uitest::activate(&floater));
    uitest::typeKey(&floater, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(floater.handled, std::vector<QString> { QStringLiteral("HelpUserManual") });
    // Exactly the shortcut: Ctrl+Shift+M is another key.
    uitest::typeKey(&floater, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(floater.handled.size(), 1u);
}

TEST_F(MenuTest, AShortcutFiresInAModalWindowAndGoesToItNotToTheWindowBehind)
{
    Bound main(QStringLiteral("Main"));
    main.bind(QStringLiteral("HelpUserManual"));
    main.showMenuBar(*model);
    ASSERT_TRUE(uitest::activate(&main));
    ModalDialog dialog;
    dialog.bind(QStringLiteral("HelpUserManual"));
    testenv::fakeModalHook().on<ModalDialog>([](ModalDialog& d) {
        ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::activeWindow() == &d; }));
        uitest::typeKey(&d, Qt::Key_M, Qt::ControlModifier);
        d.hide();
    });
    fw::showModal(dialog);
    EXPECT_EQ(dialog.handled, std::vector<QString> { QStringLiteral("HelpUserManual") });
    EXPECT_TRUE(main.handled.empty());
}

TEST_F(MenuTest, TheEnablingPassRunsBeforeTheShortcutIsMatchedInItsOrder)
{
    Bound w(QStringLiteral("Unlock"));
    w.bind(QStringLiteral("AppleAbout"));
    w.bind(QStringLiteral("FileImport"));
    // About is AutoEnable false: only the window's pass makes it usable.
    model->find(QStringLiteral("AppleAbout"))->setShortcut(QStringLiteral("Cmd+J"));
    w.enabling = [&] {
        model->find(QStringLiteral("AppleAbout"))->enable();
        model->find(QStringLiteral("FileImport"))->setEnabled(false);
    };
    ASSERT_TRUE(uitest::activate(&w));
    passLog.clear();
    uitest::typeKey(&w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(passLog, (std::vector<QString> { "App", "Unlock" }));
    uitest::typeKey(&w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w.handled, std::vector<QString> { QStringLiteral("AppleAbout") });
    EXPECT_EQ(passLog.size(), 4u); // once per key press
}

TEST_F(MenuTest, AClosedMenuLeavesTheViewsAndItsShortcutsButItsItemsStayFindable)
{
    Bound main(QStringLiteral("Main"));
    main.bind(QStringLiteral("SyncShowMonitorItem"));
    main.showMenuBar(*model);
    model->find(QStringLiteral("SyncMenu"))->close();
    model->find(QStringLiteral("BackupMenu")); // absent: no item, no failure
    fw::MenuItem* item = model->find(QStringLiteral("SyncShowMonitorItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isClosed());
    item->enable(); // the unlock window's pass still enables it
    QStringList titles;
    for (QAction* a : main.menuBarView()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList { QStringLiteral("File"), QStringLiteral("Help") }));
    ASSERT_TRUE(uitest::activate(&main));
    uitest::typeKey(&main, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(main.handled.empty());
}

struct QuitCase {
    const char* name;
    bool bound;
    bool handlerResult;
    int loopExits;
};

void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitDefault : public MenuTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitDefault, QuitsUnlessTheFrontWindowHandledIt)
{
    const QuitCase& c = GetParam();
    Bound w(QStringLiteral("Main"));
    if (c.bound)
        w.bind(QStringLiteral("FileQuit"), c.handlerResult);
    ASSERT_TRUE(uitest::activate(&w));
    uitest::typeKey(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(testenv::loopExitCount(), c.loopExits);
    EXPECT_EQ(fw::Application::quitting(), c.loopExits > 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, QuitDefault,
                         ::testing::Values(QuitCase{"NoHandler", false, false, 1},
                                           QuitCase{"HandlerTookIt", true, true, 0},
                                           QuitCase{"HandlerDeclined", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(MenuTest, CaptionsShortcutsAndKindsMapOntoActions)
{
    fw::MenuItem* about = model->find(QStringLiteral("appleabout")); // names ignore case
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->action()->text(), QStringLiteral("About Q && A..."));
    EXPECT_EQ(about->action()->menuRole(), QAction::AboutRole);
    EXPECT_EQ(model->find(QStringLiteral("FileQuit"))->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // A separator draws as a line: the style would draw a caption beside it.
    fw::MenuItem* separator = model->find(QStringLiteral("UntitledMenu5"));
    EXPECT_TRUE(separator->action()->isSeparator());
    EXPECT_EQ(separator->action()->text(), QString());
    EXPECT_EQ(separator->text(), QStringLiteral("-"));
    EXPECT_EQ(fw::MenuModel::keySequence(QStringLiteral("Cmd+Shift+E")),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    EXPECT_EQ(fw::MenuModel::keySequence(QString()), QKeySequence());
}

TEST_F(MenuTest, OpeningAMenuRunsThePass)
{
    Bound main(QStringLiteral("Main"));
    main.showMenuBar(*model);
    ASSERT_TRUE(uitest::activate(&main));
    EXPECT_EQ(main.menuBarView()->actions().size(), 3);
    model->find(QStringLiteral("HelpUserManual"))->setEnabled(false);
    passLog.clear();
    QMenu* help = main.menuBarView()->actions().last()->menu();
    ASSERT_NE(help, nullptr);
    emit help->aboutToShow();
    EXPECT_EQ(passLog, (std::vector<QString> { "App", "Main" }));
    EXPECT_TRUE(model->find(QStringLiteral("HelpUserManual"))->enabled()); // AutoEnable again
    EXPECT_FALSE(model->find(QStringLiteral("AppleAbout"))->enabled());
}

} // namespace
