#include "lock/ui/control_helpers.h"

#include <exception>

namespace lock::detail {

void giveDefaultPictures(app::CanvasButtonClass& button, std::shared_ptr<fw::Picture> (*picture)())
{
    try {
        auto face = picture();
        button.setUpPicture(face);
        button.setDownPicture(face);
    } catch (const std::exception&) {
        // No resources folder: no face.
    }
}

} // namespace lock::detail
