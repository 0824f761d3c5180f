// What the document events prepare from the loaded settings: the button
// pictures of the chosen style and the preferences window's lists.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app_fixture.h"
#include "floater/ui/floater_window.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "themes/button_sets.h"
#include "themes/ui/button_style.h"

namespace apptest {
namespace {

class StyleTest : public AppTest {};

TEST_F(StyleTest, ABuiltInStyleGivesEveryButtonItsPicturesOffsetByOnePixel)
{
    store::state().ButtonStyle = QStringLiteral("Sketch");
    themes::applyButtonStyle();

    const auto source = app::uplockbigsketchPicture();
    ASSERT_TRUE(source);
    fw::PictureButton& lock = mainwindow::mainWindowInstance().LockButton();
    ASSERT_TRUE(lock.upPicture());
    ASSERT_TRUE(lock.downPicture());
    EXPECT_EQ(lock.upPicture()->width(), source->width() + 1);
    EXPECT_EQ(lock.upPicture()->height(), source->height() + 1);
    EXPECT_EQ(lock.upPicture()->transparent(), 1);
    // The released look holds the picture at (1, 1), the pressed one at (0, 0).
    EXPECT_EQ(lock.upPicture()->pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(lock.upPicture()->pixel(1, 1), source->pixel(0, 0));
    EXPECT_EQ(lock.downPicture()->pixel(0, 0), source->pixel(0, 0));
    EXPECT_EQ(lock.backdrop()->image(), lock.upPicture()->image());
    EXPECT_EQ(floater::floaterWindowInstance().LockButton().upPicture()->width(), source->width() + 1);
    // The drop boxes show the target picture as it is.
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(), app::targetsketchPicture());
    // The floater's expand button always takes the maximize picture.
    EXPECT_EQ(floater::floaterWindowInstance().ExpandButton().downPicture()->pixel(0, 0),
              app::upmaximize2sketchPicture()->pixel(0, 0));
    EXPECT_EQ(store::state().ButtonStyle, QStringLiteral("Sketch"));
}

// In every built-in style the drop boxes and the picture buttons stand on
// the window itself: a picture's white ground is not drawn.
TEST_F(StyleTest, DropBoxesAndButtonsDrawTheirPicturesWithoutTheWhiteGround)
{
    for (const char* style : { "Aqua", "Sketch", "WinXP" }) {
        store::state().ButtonStyle = QString::fromLatin1(style);
        themes::applyButtonStyle();
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        floater::FloaterWindow& floater = floater::floaterWindowInstance();
        main.show();
        floater.show();
        const struct {
            const char* name;
            fw::Canvas& control;
        } rows[] = {
            { "main window's drop box", main.DropCanvas() },
            { "floater's drop box", floater.DropCanvas() },
            { "main window's lock button", main.LockButton() },
            { "floater's web button", floater.WebButton() },
        };
        for (const auto& r : rows) {
            ASSERT_TRUE(r.control.backdrop()) << style << ", " << r.name;
            EXPECT_EQ(seeThroughFaults(r.control, *r.control.backdrop()).toStdString(), "") << style << ", " << r.name;
        }
    }
}

TEST_F(StyleTest, AMissingCustomStyleFallsBackToWinXPWithoutSwallowingTheNextChoice)
{
    fw::PopupMenu& menu = prefs::preferencesDialogInstance().ButtonStyleMenu();
    // The menu already shows WinXP, so selecting it raises no Change.
    menu.setListIndex(2);
    store::state().ButtonStyle = QStringLiteral("Gone Set");
    themes::applyButtonStyle();
    EXPECT_EQ(store::state().ButtonStyle, QStringLiteral("WinXP"));
    EXPECT_EQ(menu.text(), QStringLiteral("WinXP"));
    EXPECT_FALSE(themes::state().isButtonStyleChangeSuppressed);

    // The user's next pick is applied.
    menu.setListIndex(0);
    EXPECT_EQ(store::state().ButtonStyle, QStringLiteral("Aqua"));
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(), app::targetmacPicture());
}

// A complete custom set named "Origami" beside the program is loaded at the
// launch, offered in the style menu, chosen by a new account's defaults and
// applied by the document event.
TEST_F(StyleTest, ACustomSetBesideTheProgramIsLoadedAtLaunchAndANewAccountTakesIt)
{
    const fw::FolderItem set =
        testenv::fakeSpecialFolders()->nextToProgram(QStringLiteral("Skins")).child(QStringLiteral("Button_Sets"));
    ASSERT_TRUE(QDir().mkpath(set.child(QStringLiteral("Origami")).path()));
    for (const QString& file : themes::buttonSetFileNames()) {
        QImage image(themes::sizeFromButtonSetFileName(file), QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        ASSERT_TRUE(image.save(set.child(QStringLiteral("Origami")).child(file).path(), "PNG"));
    }
    writeServerSettings();
    closeMasterPasswordEditor();

    application().Event_Open();
    application().Event_NewDocument();

    EXPECT_EQ(themes::state().ButtonSetNameArray, QStringList { QStringLiteral("Origami") });
    EXPECT_EQ(store::state().ButtonStyle, QStringLiteral("Origami"));
    EXPECT_EQ(prefs::preferencesDialogInstance().ButtonStyleMenu().text(), QStringLiteral("Origami"));
    const themes::ButtonSetPictures* origami = themes::getCustomButtonSet(QStringLiteral("Origami"));
    ASSERT_TRUE(origami);
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(),
              origami->picture(QStringLiteral("target26x27.png")));
    ASSERT_TRUE(mainwindow::mainWindowInstance().LockButton().downPicture());
    EXPECT_EQ(mainwindow::mainWindowInstance().LockButton().downPicture()->pixel(0, 0), qRgb(200, 30, 30));
}

TEST_F(StyleTest, TheSkinListIsCompletedOnceHoweverOftenItIsBuilt)
{
    const fw::FolderItem skins = testenv::fakeSpecialFolders()->root().child(QStringLiteral("Skins"));
    ASSERT_TRUE(skins.createAsFolder());
    for (const char* name : { "Ocean.pct", "notes.txt", ".pct" }) {
        QFile f(skins.child(QString::fromLatin1(name)).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    app::state().SkinsFolder = skins;
    store::state().SkinName = QStringLiteral("White Marble");
    prefs::PreferencesDialog& prefs = prefs::preferencesDialogInstance();
    prefs.buildSkinsMenu();
    prefs.buildSkinsMenu();
    QStringList rows;
    for (int i = 0; i < prefs.SkinMenu().listCount(); ++i)
        rows << prefs.SkinMenu().list(i);
    EXPECT_EQ(rows, (QStringList { "Brushed Platinum", "White Marble", "Ocean" }));
    EXPECT_EQ(prefs.SkinMenu().listIndex(), 1);

    // A stored custom skin that does not open as a picture falls back to row 0.
    store::state().SkinName = QStringLiteral("Ocean");
    prefs.buildSkinsMenu();
    EXPECT_EQ(prefs.SkinMenu().listIndex(), 0);
}

TEST_F(StyleTest, TheOtherPreferenceControlsFollowTheSettings)
{
    store::StoreState& s = store::state();
    s.AutoLockTime = 300000;
    s.MaskPasswords = true;
    s.AutoSyncToDesktop = false;
    prefs::PreferencesDialog& prefs = prefs::preferencesDialogInstance();
    prefs.setOtherPrefControls();
    EXPECT_EQ(prefs.AutoLockTimeField().text(), QStringLiteral("300"));
    EXPECT_TRUE(prefs.MaskPasswordsCheckBox().value());
    EXPECT_FALSE(prefs.AutoSyncCheckBox().value());
}

} // namespace
} // namespace apptest
