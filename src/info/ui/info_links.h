#pragma once

#include <memory>

#include "lock/ui/links.h"

namespace store {
class QuickStartControls;
}

namespace mainwindow {
class QuickStartWindow;
}

// The news and quick-start windows as the lock, the main window and the
// store reach them. The wiring (app::wireProgram) plugs these into their links.
namespace info {

// The news window as the lock reaches it.
class NewsForLock : public lock::NewsServices {
public:
    void processNewsFile(const QString& text, bool unused, bool store) override;
    void getLatestNews() override;
};

std::shared_ptr<lock::NewsServices> newsForLock();
std::shared_ptr<mainwindow::QuickStartWindow> quickStartForMainWindow();
// The quick-start window's news check box, which the data loading and the
// defaults set.
std::shared_ptr<store::QuickStartControls> quickStartForStore();

} // namespace info
