#pragma once

#include "app/canvas_button.h"
#include "framework/ui/canvas.h"
#include "framework/ui/window.h"

namespace floater {

// The compact floating window, as far as the start-up and the document
// events use it: its title, its lock button and its drop box. Created
// hidden.
class FloaterWindow : public fw::Window {
public:
    FloaterWindow();

    app::CanvasButtonClass& LockButton() { return *lockButton_; }
    fw::Canvas& DropCanvas() { return *dropCanvas_; }

protected:
    void layoutControls() override;

private:
    app::CanvasButtonClass* lockButton_ = nullptr;
    fw::Canvas* dropCanvas_ = nullptr;
};

FloaterWindow& floaterWindowInstance();

} // namespace floater
