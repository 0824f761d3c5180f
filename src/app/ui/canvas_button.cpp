/*
 * Passes presses, releases and hit tests straight to fw::PictureButton, keeping no state here.
 */
#include "app/ui/canvas_button.h"

namespace app {

CanvasButtonClass::CanvasButtonClass(QWidget* parent)
    : fw::PictureButton(parent)
{
}

bool CanvasButtonClass::setButtonDownPict(int x, int y)
{
    return press(x, y);
}

void CanvasButtonClass::setButtonUpPict(int x, int y)
{
    release(x, y);
}

bool CanvasButtonClass::pictureButtonPushed(const std::shared_ptr<fw::Picture>& picture, int x, int y) const
{
    // An empty shared pointer reaches hit() as null.
    return hit(picture.get(), x, y);
}

} // namespace app
