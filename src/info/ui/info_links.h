#pragma once

#include <memory>

#include "lock/ui/links.h"

namespace mainwindow {
class QuickStartWindow;
}

// The news and quick-start windows as the lock and the main window reach
// them. The wiring (app::wireProgram) plugs these into their links.
namespace info {

// The news window as the lock reaches it.
class NewsForLock : public lock::NewsServices {
public:
    void processNewsFile(const QString& text, bool unused, bool store) override;
    void getLatestNews() override;
};

std::shared_ptr<lock::NewsServices> newsForLock();
std::shared_ptr<mainwindow::QuickStartWindow> quickStartForMainWindow();

} // namespace info
