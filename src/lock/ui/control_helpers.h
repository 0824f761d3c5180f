#pragma once

#include <memory>

#include "app/ui/canvas_button.h"
#include "framework/ui/picture.h"

// Small helpers the lock's windows share while they build their controls.
namespace lock::detail {

// Places a control at window coordinates.
template <class W>
W* placed(W* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

// The same for a control that shows text, at the windows' 12 points.
template <class W>
W* placedText(W* control, int left, int top, int width, int height)
{
    control->setTextSize(12);
    return placed(control, left, top, width, height);
}

// Gives a picture button the bundled picture as its face (up and down)
// until the button theme gives it its own; without the resources folder it
// stays without a face, and so cannot be pressed.
void giveDefaultPictures(app::CanvasButtonClass& button, std::shared_ptr<fw::Picture> (*picture)());

} // namespace lock::detail
