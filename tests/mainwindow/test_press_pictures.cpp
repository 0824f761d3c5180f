// A press on a picture button shows its down picture; the release brings
// the up picture back and raises Action only on the up picture.
#include <QPainter>

#include "framework/ui/picture.h"
#include "main_window_fixture.h"

using mainwindow::CanvasButtonClass;
using mainwindow::MainWindow;

namespace {

// A white picture of `size` with an opaque square from `from` to `to`.
std::shared_ptr<fw::Picture> squarePicture(int size, int from, int to)
{
    auto p = std::make_shared<fw::Picture>(size, size);
    p->paint([&](QPainter& g) { g.fillRect(QRect(QPoint(from, from), QPoint(to, to)), Qt::black); });
    return p;
}

struct Button {
    const char* name;
    CanvasButtonClass& (*button)(const MainWindow&);
};

#define BUTTON(name) #name, [](const MainWindow& w) -> CanvasButtonClass& { return w.name(); }

// The buttons whose press this window handles itself.
// clang-format off
const Button kButtons[] = {
    { BUTTON(ExpandButton) },  { BUTTON(LockButton) },   { BUTTON(WebButton) },
    { BUTTON(UnmaskButton) },  { BUTTON(AddButton) },    { BUTTON(EditButton) },
    { BUTTON(RemoveButton) },  { BUTTON(OrganizeServiceButton) }, { BUTTON(MasterPasswordButton) },
};
// clang-format on

class PressPictureTest : public mwtest::MainWindowTest {
protected:
    // Up picture: the square one pixel lower and further right than the
    // down picture, as the theme code makes them.
    void dress(CanvasButtonClass& b)
    {
        b.setUpPicture(up);
        b.setDownPicture(down);
        b.setBackdrop(up);
        actions = 0;
        fw::connectHandler(QStringLiteral("test action"), b.action, [this] { ++actions; });
    }

    void press(CanvasButtonClass& b, QPoint p) { mwtest::sendMouse(&b, QEvent::MouseButtonPress, p); }
    void release(CanvasButtonClass& b, QPoint p) { mwtest::sendMouse(&b, QEvent::MouseButtonRelease, p); }

    std::shared_ptr<fw::Picture> up = squarePicture(8, 2, 6);
    std::shared_ptr<fw::Picture> down = squarePicture(8, 1, 5);
    int actions = 0;
};

TEST_F(PressPictureTest, AClickOnThePictureShowsTheDownPictureThenTheUpPictureAndActs)
{
    MainWindow& w = window();
    for (const Button& entry : kButtons) {
        SCOPED_TRACE(entry.name);
        CanvasButtonClass& b = entry.button(w);
        dress(b);
        press(b, { 3, 3 });
        EXPECT_EQ(b.backdrop(), down);
        EXPECT_EQ(actions, 0);
        release(b, { 3, 3 });
        EXPECT_EQ(b.backdrop(), up);
        EXPECT_EQ(actions, 1);
    }
}

TEST_F(PressPictureTest, PressOnWhiteIsNoPressAndReleaseOffThePictureDoesNotAct)
{
    MainWindow& w = window();
    CanvasButtonClass& b = w.AddButton();
    dress(b);

    // White corner of the down picture: nothing shows, no release follows.
    press(b, { 7, 7 });
    EXPECT_EQ(b.backdrop(), up);
    release(b, { 3, 3 });
    EXPECT_EQ(actions, 0);

    // Pressed on the picture, released outside the button.
    press(b, { 3, 3 });
    release(b, { 40, 40 });
    EXPECT_EQ(b.backdrop(), up);
    EXPECT_EQ(actions, 0);

    // Pressed on the picture, released on the up picture's white edge (the
    // down picture's square is not the up picture's).
    press(b, { 1, 1 });
    release(b, { 1, 1 });
    EXPECT_EQ(b.backdrop(), up);
    EXPECT_EQ(actions, 0);
}

TEST_F(PressPictureTest, ReleaseOnePixelBeyondTheUpPictureDoesNotAct)
{
    MainWindow& w = window();
    CanvasButtonClass& b = w.EditButton();
    up = squarePicture(8, 0, 7); // opaque to its last column and row
    dress(b);
    const QPoint points[] = { { 8, 3 }, { 3, 8 } };
    for (QPoint p : points) {
        press(b, { 3, 3 });
        release(b, p);
        EXPECT_EQ(actions, 0) << p.x() << "," << p.y();
    }
    press(b, { 3, 3 });
    release(b, { 7, 7 });
    EXPECT_EQ(actions, 1);
}

TEST_F(PressPictureTest, OnAnEightBitScreenEveryPressCountsAsOnThePicture)
{
    MainWindow& w = window();
    CanvasButtonClass& b = w.LockButton();
    dress(b);
    testenv::fakeScreen()->bits = 8;
    press(b, { 7, 7 });
    EXPECT_EQ(b.backdrop(), down);
    release(b, { 7, 7 });
    EXPECT_EQ(actions, 1);
    testenv::fakeScreen()->bits = 32;
}

TEST_F(PressPictureTest, OpeningLeavesThePicturesAsTheThemeSetThem)
{
    MainWindow& w = window();
    for (const Button& entry : kButtons) {
        CanvasButtonClass& b = entry.button(w);
        dress(b);
        w.ExpandButton_Open(b);
        EXPECT_EQ(b.backdrop(), up) << entry.name;
    }
}

} // namespace
