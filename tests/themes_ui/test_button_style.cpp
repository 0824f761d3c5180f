// Applying a button style on the offscreen platform: which pictures a style
// name gives (built-in, custom set, fallback), how a button's pictures are
// made from them, the expand buttons' choice, the job indicators' pictures,
// and the windows reached on the way, all left hidden.
#include <QPainter>
#include <QSet>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/monitor_dialog.h"
#include "editor/ui/add_service_dialog.h"
#include "floater/ui/floater_window.h"
#include "framework/ui/window.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "prefs/ui/prefs_links.h"
#include "server/ui/group_admin_dialog.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/ui/fakes_ui.h"
#include "themes/ui/button_style.h"
#include "themes_fixture.h"
#include "transfer/ui/import_export_dialog.h"

namespace themestest {
namespace {

using themes::StylePicture;

// Gives null when the set isn't loaded, so the tables below can call it while they are being
// filled, and an ASSERT on the result then stops the test before null is compared with null.
std::shared_ptr<fw::Picture> customPicture(const char* set, const char* file)
{
    const themes::ButtonSetPictures* pictures = themes::getCustomButtonSet(QString::fromLatin1(set));
    return pictures ? pictures->picture(QString::fromLatin1(file)) : nullptr;
}

// Selects a row of the style menu as the loader and the document events
// leave it, without applying it.
void showInMenu(int row)
{
    // Moving the selection normally runs the menu's action, which stores the style and applies it.
    // The flag holds that back while the row changes, and it must be cleared again afterwards or
    // later choices in the menu would do nothing.
    themes::state().isButtonStyleChangeSuppressed = true;
    prefs::preferencesDialogInstance().ButtonStyleMenu().setListIndex(row);
    themes::state().isButtonStyleChangeSuppressed = false;
}

// Prepares two loaded custom sets for each test: Origami, whose name is free, and Sketch, which
// shares its name with a built-in style. The menu then holds Aqua, Sketch and WinXP at rows 0 to
// 2, followed by Origami at row 3 and the custom Sketch at row 4.
class ButtonStyleTest : public ThemesTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it resets the modules and makes the folder the
        // sets are written to. Loading comes last, since it reads what is in that folder at that
        // moment.
        ThemesTest::SetUp();
        writeSet("Origami", Qt::red);
        writeSet("Sketch", Qt::blue); // a custom set under a built-in name
        loadSets();
    }

    // The source a button's pressed picture was made from.
    static bool madeFrom(const fw::PictureButton& button, const std::shared_ptr<fw::Picture>& source)
    {
        // Each call makes a new picture, so comparing pointers would fail even for the right
        // source. The expected pressed picture is built again and the pixels are compared instead.
        // A null source or a button without a pressed picture counts as no match.
        return source && button.downPicture()
               && button.downPicture()->image() == themes::makeTransparentButtonPicture(source, false)->image();
    }
};

TEST_F(ButtonStyleTest, TheStyleNameAndTheMenuChooseThePictures)
{
    const int kOrigamiRow = 3;
    const int kCustomSketchRow = 4;
    // Each case sets both the stored style and the menu row, because the row matters only when the
    // style names no picture set. With "Gone" and row 0 or 2 the result is WinXP in the pictures,
    // the store and the menu. With "Gone" and row 3 the pictures come from Origami, yet the stored
    // name stays "Gone". A name that is found leaves the menu where it was, as with "aqua" while
    // the menu shows Sketch.
    const struct {
        const char* label;
        const char* style;
        int menuRow;
        std::shared_ptr<fw::Picture> lock;
        std::shared_ptr<fw::Picture> target;
        const char* styleAfter;
        const char* menuAfter;
    } cases[] = {
        { "built-in, menu left alone", "Sketch", kOrigamiRow, app::uplockbigsketchPicture(), app::targetsketchPicture(),
          "Sketch", "Origami" },
        { "built-in Aqua", "aqua", 1, app::uplockbigmacPicture(), app::targetmacPicture(), "aqua", "Sketch" },
        { "loaded set", "Origami", kOrigamiRow, customPicture("Origami", "lock25x25.png"),
          customPicture("Origami", "target26x27.png"), "Origami", "Origami" },
        { "loaded set, other case", "origami", kOrigamiRow, customPicture("Origami", "lock25x25.png"),
          customPicture("Origami", "target26x27.png"), "origami", "Origami" },
        { "missing set, menu on Aqua", "Gone", 0, app::uplockbigPicture(), app::targetPicture(), "WinXP", "WinXP" },
        { "missing set, menu on WinXP", "Gone", 2, app::uplockbigPicture(), app::targetPicture(), "WinXP", "WinXP" },
        { "missing set, menu on another loaded set", "Gone", kOrigamiRow, customPicture("Origami", "lock25x25.png"),
          customPicture("Origami", "target26x27.png"), "Gone", "Origami" },
        { "custom set named Sketch gives way to the built-in", "Sketch", kCustomSketchRow,
          app::uplockbigsketchPicture(), app::targetsketchPicture(), "Sketch", "Sketch" },
    };
    for (const auto& c : cases) {
        // A missing target would equal an empty backdrop and let the check below pass for nothing,
        // so both expected pictures must exist first.
        ASSERT_TRUE(c.lock && c.target) << c.label;
        showInMenu(c.menuRow);
        store::state().ButtonStyle = QString::fromLatin1(c.style);
        themes::applyButtonStyle();

        // The windows are kept from one case to the next, so each case also shows that the
        // pictures of the previous style are replaced.
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        EXPECT_TRUE(madeFrom(main.LockButton(), c.lock)) << c.label;
        EXPECT_TRUE(madeFrom(floater::floaterWindowInstance().LockButton(), c.lock)) << c.label;
        // The drop boxes show the target as it is: no margin, no copy.
        EXPECT_EQ(main.DropCanvas().backdrop(), c.target) << c.label;
        EXPECT_EQ(floater::floaterWindowInstance().DropCanvas().backdrop(), c.target) << c.label;
        // The stored name keeps the spelling it was given: "aqua" and "origami" find their
        // pictures without being rewritten to the menu's capitals.
        EXPECT_EQ(store::state().ButtonStyle, QString::fromLatin1(c.styleAfter)) << c.label;
        EXPECT_EQ(prefs::preferencesDialogInstance().ButtonStyleMenu().text(), QString::fromLatin1(c.menuAfter))
            << c.label;
        // Applying a style may move the menu itself, as in the fallback to WinXP, and must not
        // leave the suppression on, or the user's next choice would be ignored.
        EXPECT_FALSE(themes::state().isButtonStyleChangeSuppressed) << c.label;
    }
}

// Each window's buttons take the picture of their row, in a custom set
// where every picture can be told apart by its size and colour.
TEST_F(ButtonStyleTest, EveryButtonOfEveryWindowTakesThePictureOfItsRow)
{
    store::state().ButtonStyle = QStringLiteral("Origami");
    showInMenu(3);
    themes::applyButtonStyle();
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    floater::FloaterWindow& floater = floater::floaterWindowInstance();
    server::GroupAdminDialog& admin = server::groupAdminDialogInstance();
    // The rows hold references to the live buttons, so the windows must stay open until the loop
    // below is done. One file serves several buttons: key31x31.png, for example, is expected on
    // both the main window's master password button and the unlock window's recovery button.
    const struct {
        const char* name;
        fw::PictureButton& button;
        const char* file;
    } rows[] = {
        { "main organise", main.OrganizeServiceButton(), "organizeservices31x31.png" },
        { "main web", main.WebButton(), "goweb25x25.png" },
        { "main textclip", main.TextclipButton(), "textclip25x25.png" },
        { "main user", main.UsernameClipBButton(), "user25x25.png" },
        { "main password", main.PasswordClipBButton(), "password25x25.png" },
        { "main add", main.AddButton(), "addservice31x31.png" },
        { "main edit", main.EditButton(), "editservice31x31.png" },
        { "main remove", main.RemoveButton(), "removeservice31x31.png" },
        { "main key", main.MasterPasswordButton(), "key31x31.png" },
        { "main unmask", main.UnmaskButton(), "unmask25x25.png" },
        { "floater web", floater.WebButton(), "goweb25x25.png" },
        { "floater textclip", floater.TextclipButton(), "textclip25x25.png" },
        { "floater user", floater.UsernameClipBButton(), "user25x25.png" },
        { "floater password", floater.PasswordClipBButton(), "password25x25.png" },
        { "floater expand", floater.ExpandButton(), "maximize25x25.png" },
        { "unlock recovery", lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton(), "key31x31.png" },
        { "editor unmask", editor::addServiceDialogInstance().DisplayPasswordButton(), "unmask25x25.png" },
        { "editor generate", editor::addServiceDialogInstance().GenerateRandomButton(), "generatepassword25x25.png" },
        { "import/export unmask", transfer::importExportDialogInstance().UnmaskButton(), "unmask25x25.png" },
        { "admin add group", admin.AddGroupButton(), "addservice31x31.png" },
        { "admin edit group", admin.EditGroupButton(), "editservice31x31.png" },
        { "admin remove group", admin.RemoveGroupButton(), "removeservice31x31.png" },
        { "admin add user", admin.AddUserButton(), "addservice31x31.png" },
        { "admin edit user", admin.EditUserButton(), "editservice31x31.png" },
        { "admin remove user", admin.RemoveUserButton(), "removeservice31x31.png" },
    };
    for (const auto& r : rows) {
        const auto source = customPicture("Origami", r.file);
        ASSERT_TRUE(source) << r.file;
        ASSERT_TRUE(r.button.upPicture() && r.button.backdrop()) << r.name;
        // The one pixel margin shows in the width: a 25 pixel source gives 26, and a 31 pixel
        // source gives 32.
        EXPECT_EQ(r.button.upPicture()->width(), source->width() + 1) << r.name;
        EXPECT_TRUE(madeFrom(r.button, source)) << r.name;
    }
}

// A 25 x 25 picture becomes 26 x 26 pictures: released and backdrop with the
// picture at (1, 1), pressed at (0, 0), each on white that is not drawn.
TEST_F(ButtonStyleTest, ButtonPicturesAreOnePixelLargerWithTheMarginOnTheRightSide)
{
    // No source gives no picture rather than an empty one with a margin.
    EXPECT_EQ(themes::makeTransparentButtonPicture(nullptr, true), nullptr);

    auto source = std::make_shared<fw::Picture>(25, 25);
    source->paint([](QPainter& p) {
        p.fillRect(0, 0, 25, 25, QColor(10, 20, 30));
        p.fillRect(12, 12, 1, 1, Qt::white); // a see-through pixel of its own
        // The last pixel of the source has its own colour, so a copy that lost its final row or
        // column would be noticed. In the released picture it lands at (25, 25), in the pressed
        // one at (24, 24).
        p.fillRect(24, 24, 1, 1, QColor(200, 0, 0));
    });
    const auto released = themes::makeTransparentButtonPicture(source, true);
    const auto pressed = themes::makeTransparentButtonPicture(source, false);
    const auto again = themes::makeTransparentButtonPicture(source, true);
    for (const auto& picture : { released, pressed }) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 26);
        EXPECT_EQ(picture->height(), 26);
        EXPECT_EQ(picture->transparent(), 1);
    }
    // Two calls with the same source give separate objects with equal pixels, so a result isn't
    // shared between callers.
    EXPECT_NE(released, again);
    EXPECT_EQ(released->image(), again->image());

    const QRgb white = qRgb(255, 255, 255);
    // The margin lies on opposite sides: row 0 and column 0 when released, row 25 and column 25
    // when pressed. The picture therefore moves one pixel up and left while the button is held
    // down.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(released->pixel(i, 0), white) << "top row " << i;
        EXPECT_EQ(released->pixel(0, i), white) << "left column " << i;
        EXPECT_EQ(pressed->pixel(25, i), white) << "right column " << i;
        EXPECT_EQ(pressed->pixel(i, 25), white) << "bottom row " << i;
    }
    EXPECT_EQ(released->pixel(1, 1), source->pixel(0, 0));
    EXPECT_EQ(released->pixel(25, 25), source->pixel(24, 24));
    EXPECT_EQ(pressed->pixel(0, 0), source->pixel(0, 0));
    EXPECT_EQ(pressed->pixel(24, 24), source->pixel(24, 24));
    // White takes no click: neither the margin nor the picture's own white.
    EXPECT_FALSE(fw::PictureButton::hit(released.get(), 0, 0, 32));
    // The white pixel at (12, 12) of the source sits at (13, 13) here, because the released
    // picture is shifted by one.
    EXPECT_FALSE(fw::PictureButton::hit(released.get(), 13, 13, 32));
    EXPECT_TRUE(fw::PictureButton::hit(released.get(), 1, 1, 32));
    EXPECT_EQ(source->width(), 25) << "the source stays as it was";
}

TEST_F(ButtonStyleTest, TheMainExpandButtonShowsMinimizeWhileFloaterOrExpandedAndTheFloaterAlwaysMaximize)
{
    // All four combinations of the two flags are listed: either one alone is enough for the
    // minimize picture, and maximize is left only when both are off.
    const struct {
        bool floaterMode;
        bool expanded;
        std::shared_ptr<fw::Picture> main;
    } cases[] = {
        { false, false, app::upmaximize2Picture() },
        { false, true, app::upminimize2Picture() },
        { true, false, app::upminimize2Picture() },
        { true, true, app::upminimize2Picture() },
    };
    for (const auto& c : cases) {
        // Both flags are read when the style is applied, so they are set before the call; changing
        // them afterwards wouldn't be seen by the checks.
        app::state().FloaterAvailable = c.floaterMode;
        store::state().MainWindowExpanded = c.expanded;
        store::state().ButtonStyle = QStringLiteral("WinXP");
        themes::applyButtonStyle();
        EXPECT_TRUE(madeFrom(mainwindow::mainWindowInstance().ExpandButton(), c.main)) << c.floaterMode << c.expanded;
        EXPECT_TRUE(madeFrom(floater::floaterWindowInstance().ExpandButton(), app::upmaximize2Picture()))
            << c.floaterMode << c.expanded;
    }
}

TEST_F(ButtonStyleTest, NoWindowIsShownThoughEveryWindowOfTheTableIsMade)
{
    // The set-up may already have made windows. Starting from an empty registry means that those
    // found below were made by the three calls that follow.
    testenv::destroyAllWindows();
    ASSERT_EQ(fw::WindowRegistry::count(), 0);
    store::state().ButtonStyle = QStringLiteral("Aqua");
    themes::applyButtonStyle();
    themes::applyTextSizes();
    themes::applyControlHeights();

    QSet<QString> made;
    for (fw::Window* w : fw::WindowRegistry::windows()) {
        made << w->className();
        EXPECT_FALSE(w->isVisible()) << w->className().toStdString();
    }
    // The list names windows that must be among those made. Others may exist as well, but the loop
    // above requires them to be hidden too.
    for (const char* name : { "MainWindow", "FloaterWindow", "MasterPasswordDialog", "AddServiceDialog",
                              "MasterRecoveryEntryDialog", "ImportQNDataDialog", "GroupAdminDialog" })
        EXPECT_TRUE(made.contains(QString::fromLatin1(name))) << name;
}

// The job indicators read the style itself, not the menu.
TEST_F(ButtonStyleTest, TheIndicatorPicturesFollowTheStyleAndAMissingSetFallsBackToWinXP)
{
    store::links().preferences = prefs::windowForStore();
    // The expected pictures are the very objects, compared by pointer: indicators use a picture as
    // it is, without the margin that buttons get. "Gone" has no set, so the lookup returns the
    // WinXP picture and also rewrites the stored style.
    const struct {
        const char* style;
        StylePicture which;
        std::shared_ptr<fw::Picture> picture;
        const char* styleAfter;
    } cases[] = {
        { "Sketch", StylePicture::Export, app::exporticonsketchPicture(), "Sketch" },
        { "Aqua", StylePicture::Import, app::importiconmacPicture(), "Aqua" },
        { "Origami", StylePicture::Export, customPicture("Origami", "export16x16.png"), "Origami" },
        { "Origami", StylePicture::Import, customPicture("Origami", "import16x16.png"), "Origami" },
        { "Gone", StylePicture::Import, app::importiconPicture(), "WinXP" },
    };
    for (const auto& c : cases) {
        store::state().ButtonStyle = QString::fromLatin1(c.style);
        ASSERT_TRUE(c.picture) << c.style;
        EXPECT_EQ(themes::currentStylePicture(c.which), c.picture) << c.style;
        EXPECT_EQ(store::state().ButtonStyle, QString::fromLatin1(c.styleAfter)) << c.style;
    }
    // Only the last case falls back. It leaves the menu on WinXP too, though the test never
    // selects a row itself.
    EXPECT_EQ(prefs::preferencesDialogInstance().ButtonStyleMenu().text(), QStringLiteral("WinXP"));
}

// The shift is relative to the current position and adds up: one call moves a popup up by 3
// pixels, two calls by 6. Calling it again for windows already adjusted therefore moves them
// further, while the height stays at 25.
TEST_F(ButtonStyleTest, ControlHeightsMoveEachPopupUpThreePixelsPerCall)
{
    fw::PopupMenu& category = mainwindow::mainWindowInstance().CategoryPopupMenu();
    fw::PopupMenu& account = lock::masterPasswordDialogInstance().UserAccountPopupMenu();
    fw::PopupMenu& style = prefs::preferencesDialogInstance().ButtonStyleMenu();
    // The starting positions are read before the first call, since afterwards the original values
    // could no longer be told from the moved ones.
    const int categoryTop = category.y();
    const int accountTop = account.y();
    const int styleTop = style.y();
    const int left = style.x();
    const int width = style.width();

    themes::applyControlHeights();
    EXPECT_EQ(category.y(), categoryTop - 3);
    EXPECT_EQ(category.height(), 25);
    themes::applyControlHeights();
    // A top of -1 marks a popup whose start position wasn't recorded, so only its height is
    // checked.
    for (const auto& [popup, top] : { std::pair<fw::PopupMenu*, int> { &category, categoryTop },
                                      { &account, accountTop },
                                      { &style, styleTop },
                                      { &floater::floaterWindowInstance().ServiceMenu(), -1 } }) {
        if (top >= 0) {
            EXPECT_EQ(popup->y(), top - 6);
        }
        EXPECT_EQ(popup->height(), 25);
    }
    // Only the vertical position and the height may change; the left edge and the width are
    // compared with their values from before both calls.
    EXPECT_EQ(style.x(), left);
    EXPECT_EQ(style.width(), width);
}

} // namespace
} // namespace themestest
