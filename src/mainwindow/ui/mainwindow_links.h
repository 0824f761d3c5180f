#pragma once

#include <memory>

#include "store/links.h"

// The main window as the other parts of the program reach it. The wiring
// (app::wireProgram) plugs it into their links.
namespace mainwindow {

// As the store sees it: its position, visibility, pop-ups, click flag and
// list routines. Every call goes to the main window that
// mainWindowInstance() returns, so it builds one (hidden) when none is open,
// as the main window's accessor does.
std::shared_ptr<store::MainWindowControls> windowForStore();

} // namespace mainwindow
