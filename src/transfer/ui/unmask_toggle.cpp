/*
 * Fits the lock module's unmask helpers to the import windows' password fields.
 */
#include "transfer/ui/unmask_toggle.h"

#include "app/ui/bundle_pictures.h"
#include "app/ui/canvas_button.h"
#include "framework/ui/builders.h"
#include "lock/ui/control_helpers.h"
#include "lock/ui/prefilled_password.h"

namespace transfer::detail {

void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool holdsPrefill)
{
    // The flag is turned round: a field that holds a prefill passes false, and lock::toggleUnmask
    // then shows nothing.
    lock::toggleUnmask(field, timer, !holdsPrefill);
}

app::CanvasButtonClass* makeUnmaskButton(QWidget* parent, const char* name, int left, int top, int size)
{
    auto* button = fw::makePictureButton<app::CanvasButtonClass>(parent, left, top, size);
    button->setObjectName(QString::fromLatin1(name));
    lock::detail::giveDefaultPictures(*button, &app::uplookPicture);
    return button;
}

} // namespace transfer::detail
