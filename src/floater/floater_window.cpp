#include "floater/floater_window.h"

namespace floater {

FloaterWindow::FloaterWindow()
    : fw::Window(fw::WindowKind::GlobalFloating, /*hasCloseBox=*/true)
{
}

void FloaterWindow::layoutControls()
{
    setBounds(left(), top(), 380, 64);
    lockButton_ = new app::CanvasButtonClass(this);
    lockButton_->setGeometry(10, 20, 26, 26);
    lockButton_->hide();
    dropCanvas_ = new fw::Canvas(this);
    dropCanvas_->setGeometry(340, 20, 26, 27);
}

FloaterWindow& floaterWindowInstance()
{
    return fw::instance<FloaterWindow>();
}

} // namespace floater
