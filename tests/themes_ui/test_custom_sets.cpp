// Custom button sets read from fixture folders at test time (PNG files
// written by QImage): which sets are kept, what a rejected set tells the
// monitor, how names are looked up, and the preferences' style menu that
// lists the kept sets and applies the one chosen.
#include <QDir>
#include <QFile>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/monitor_dialog.h"
#include "floater/ui/floater_window.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/store_state.h"
#include "themes/ui/button_style.h"
#include "themes_fixture.h"

namespace themestest {
namespace {

QStringList rowsOf(const fw::PopupMenu& menu)
{
    QStringList rows;
    for (int i = 0; i < menu.listCount(); ++i)
        rows << menu.list(i);
    return rows;
}

QStringList monitorLines()
{
    QString text = app::monitorDialogInstance().MsgField()->text();
    if (text.endsWith(QChar(13)))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QChar(13));
}

class CustomSetsTest : public ThemesTest {
protected:
    void SetUp() override
    {
        ThemesTest::SetUp();
        // The monitor keeps lines only while it is shown.
        app::monitorDialogInstance().show();
    }
};

TEST_F(CustomSetsTest, OnlyCompleteSetsOfRightlySizedPicturesAreKept)
{
    const qint64 limit = themes::kButtonSetFileLimit;
    writeSet("Origami", Qt::red);
    writeSet("No Help", Qt::green, { { "help25x25.png", {} } });
    writeSet("Narrow Lock", Qt::green, { { "lock25x25.png", png(QSize(24, 25), Qt::green) } });
    writeSet("Turned Target", Qt::green, { { "target26x27.png", png(QSize(27, 26), Qt::green) } });
    writeSet("Too Big", Qt::green, { { "key31x31.png", png(QSize(31, 31), Qt::green, limit) } });
    writeSet("Just Small Enough", Qt::yellow, { { "key31x31.png", png(QSize(31, 31), Qt::yellow, limit - 1) } });
    writeSet("Not Decodable", Qt::green, { { "user25x25.png", QByteArray("\x89PNG\r\n\x1a\n broken", 16) } });
    const fw::FolderItem capital = writeSet("Capital", Qt::cyan, { { "lock25x25.png", {} } });
    {
        QFile f(capital.child("Lock25x25.png").path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(QSize(25, 25), Qt::cyan));
    }
    // Extra entries do not keep a set out.
    const fw::FolderItem origami = buttonSets().child("Origami");
    for (const char* extra : { "notes.txt", ".hidden", "other16x16.png" }) {
        QFile f(origami.child(QString::fromLatin1(extra)).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(QSize(16, 16), Qt::black));
    }
    ASSERT_TRUE(origami.child("Sub").createAsFolder());
    QFile plain(buttonSets().child("plain.png").path());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(png(QSize(25, 25), Qt::black));
    plain.close();

    loadSets();

    EXPECT_EQ(themes::state().ButtonSetNameArray, (QStringList { "Capital", "Just Small Enough", "Origami" }));
    EXPECT_EQ(rowsOf(prefs::preferencesDialogInstance().ButtonStyleMenu()),
              (QStringList { "Aqua", "Sketch", "WinXP", "Capital", "Just Small Enough", "Origami" }));
    EXPECT_EQ(prefs::preferencesDialogInstance().ButtonStyleMenu().text(), "Aqua") << "the selection stays";
    // One line per missing or wrongly sized picture of each rejected set.
    EXPECT_EQ(monitorLines(),
              (QStringList { "Required button PNG file 'lock25x25.png' was not the correct hori x vert size.",
                             "Required button PNG file 'help25x25.png' not found.",
                             "Required button PNG file 'user25x25.png' not found.",
                             "Required button PNG file 'key31x31.png' not found.",
                             "Required button PNG file 'target26x27.png' was not the correct hori x vert size." }));

    const themes::ButtonSetPictures* set = themes::getCustomButtonSet("origami");
    ASSERT_TRUE(set);
    for (const QString& file : themes::buttonSetFileNames()) {
        const auto picture = set->picture(file);
        ASSERT_TRUE(picture) << file.toStdString();
        EXPECT_EQ(QSize(picture->width(), picture->height()), themes::sizeFromButtonSetFileName(file));
        EXPECT_EQ(picture->transparent(), 1);
        EXPECT_EQ(picture->pixel(0, 0), qRgb(255, 0, 0));
    }
    EXPECT_EQ(themes::getCustomButtonSet("No Help"), nullptr);
    EXPECT_EQ(themes::getCustomButtonSet("Too Big"), nullptr);
    EXPECT_EQ(themes::getCustomButtonSet("plain.png"), nullptr);
    EXPECT_EQ(themes::getCustomButtonSet("Capital")->picture("lock25x25.png")->pixel(3, 3), qRgb(0, 255, 255));
}

// A set can be a link to a folder elsewhere; it is named after that folder,
// and a second entry of the same name is listed too, the first one winning.
TEST_F(CustomSetsTest, ALinkedSetIsLoadedUnderTheNameOfItsFolder)
{
    const fw::FolderItem paper = writeSet("Paper", Qt::red);
    const QString elsewhere = dir_.filePath("Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/Paper"));
    for (const QString& file : themes::buttonSetFileNames())
        ASSERT_TRUE(QFile::copy(paper.child(file).path(), elsewhere + "/Paper/" + file));
    QFile lock(elsewhere + "/Paper/lock25x25.png");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(png(QSize(25, 25), Qt::blue));
    lock.close();
    ASSERT_TRUE(QFile::link(elsewhere + "/Paper", buttonSets().child("Link").path()));
    ASSERT_TRUE(QFile::link(dir_.filePath("Gone"), buttonSets().child("Broken").path()));

    loadSets();

    EXPECT_EQ(themes::state().ButtonSetNameArray, (QStringList { "Paper", "Paper" }));
    // "Link" sorts first, so its pictures answer the name.
    EXPECT_EQ(themes::getCustomButtonSet("Paper")->picture("lock25x25.png")->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(monitorLines().isEmpty());
}

TEST_F(CustomSetsTest, NoButtonSetsFolderLoadsNothing)
{
    app::state().ButtonSetsFolder = buttonSets().child("Missing");
    themes::loadCustomButtonSets();
    EXPECT_TRUE(themes::state().ButtonSetNameArray.isEmpty());
    EXPECT_EQ(rowsOf(prefs::preferencesDialogInstance().ButtonStyleMenu()),
              (QStringList { "Aqua", "Sketch", "WinXP" }));
    EXPECT_EQ(themes::getCustomButtonSet("Origami"), nullptr);
    EXPECT_TRUE(monitorLines().isEmpty());
}

TEST_F(CustomSetsTest, ChoosingALoadedSetInThePreferencesAppliesIt)
{
    writeSet("Origami", Qt::red);
    writeSet("Sketch", Qt::blue);
    loadSets();
    prefs::PreferencesDialog& preferences = prefs::preferencesDialogInstance();
    fw::PopupMenu& menu = preferences.ButtonStyleMenu();

    menu.setListIndex(3);
    EXPECT_EQ(store::state().ButtonStyle, "Origami");
    const auto target = themes::getCustomButtonSet("Origami")->picture("target26x27.png");
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(), target);
    EXPECT_EQ(floater::floaterWindowInstance().DropCanvas().backdrop(), target);

    // The custom set named after a built-in style gives the built-in one.
    menu.setListIndex(4);
    EXPECT_EQ(store::state().ButtonStyle, "Sketch");
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(), app::targetsketchPicture());

    // A preferences window built after the start-up lists the sets as well
    // and shows the custom style, so its Close keeps it.
    menu.setListIndex(3);
    store::state().StartupComplete = true;
    preferences.close();
    prefs::PreferencesDialog& again = prefs::preferencesDialogInstance();
    ASSERT_NE(&again, &preferences);
    EXPECT_EQ(rowsOf(again.ButtonStyleMenu()), (QStringList { "Aqua", "Sketch", "WinXP", "Origami", "Sketch" }));
    EXPECT_EQ(again.ButtonStyleMenu().text(), "Origami");
    themes::applyButtonStyle();
    EXPECT_EQ(store::state().ButtonStyle, "Origami");
    EXPECT_EQ(mainwindow::mainWindowInstance().DropCanvas().backdrop(), target);
}

} // namespace
} // namespace themestest
