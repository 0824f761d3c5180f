#include "framework/platform.h"

#include "framework/input/clipboard.h"
#include "framework/input/drag.h"
#include "framework/input/keyboard.h"
#include "framework/input/keystrokes.h"
#include "framework/system/screen_info.h"
#include "framework/system/system_info.h"
#include "framework/system/url_opener.h"

namespace fw {

void installProductionSystemSeams(Platform& p)
{
    p.keyboard = makeProductionKeyboardState();
    p.keyStrokes = makeProductionKeyStrokeSinkFactory();
    p.clipboard = makeProductionClipboard();
    p.drag = makeProductionDragSource();
    p.urlOpener = makeProductionUrlOpener();
    p.systemInfo = makeProductionSystemInfo();
    p.screenInfo = makeProductionScreenInfo();
}

} // namespace fw
