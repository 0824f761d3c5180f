#pragma once

// The one place where the subsystems are wired together. Each subsystem
// that reaches others declares what it needs as interfaces in its links
// header and one registry of them, `links()` (store/links.h,
// server/links.h, transfer/links.h, lock/ui/links.h, mainwindow/ui/links.h);
// each window or shell part that is reached offers itself through factories
// named for what they give and to whom (`floater::windowForStore()`,
// `app::shellForLock()`), in a `*_links` file of its own folder.
namespace app {

// Installs every link of every registry: a fresh object of the program's
// own implementation in each member. Start-up calls it once before the
// application object exists; calling it again replaces every link.
void wireProgram();

} // namespace app
