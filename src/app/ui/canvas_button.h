#pragma once

#include <memory>

#include "framework/ui/canvas.h"
#include "framework/ui/picture.h"

namespace app {

// The picture push button most windows use for their icon buttons: an up
// picture at rest, a down picture while held, and Action when a press is
// released over the drawn part of the up picture. Only non-white pixels
// belong to the button (a transparent pixel reads white), so an icon on a
// white or transparent ground reacts only where it is drawn; on a screen
// whose depth is neither 16 nor 32 bits (24 counts as 32) every point inside
// a picture hits.
//
// The pictures are plain stored references (setUpPicture, setDownPicture):
// assigning one repaints nothing. A window wires its button by returning
// setButtonDownPict from its MouseDown handler and calling setButtonUpPict
// from its MouseUp handler; a release reaches MouseUp only after a press
// that returned true, also when the mouse is let go outside the button.
class CanvasButtonClass : public fw::PictureButton {
public:
    explicit CanvasButtonClass(QWidget* parent);

    const std::shared_ptr<fw::Picture>& ButtonUpPict() const { return upPicture(); }
    const std::shared_ptr<fw::Picture>& ButtonDownPict() const { return downPicture(); }

    // A press at (x, y), in the button's own coordinates: on a hit of the
    // down picture it shows that picture at once; returns whether it hit.
    bool setButtonDownPict(int x, int y);
    // A release: shows the up picture at once wherever the point lies, and
    // raises Action when the point lies on the drawn part of the up picture.
    // (-1, -1) only puts the button back into its up state.
    void setButtonUpPict(int x, int y);
    // The hit test: the point lies on the drawn part of the picture.
    bool pictureButtonPushed(const std::shared_ptr<fw::Picture>& picture, int x, int y) const;
};

} // namespace app
