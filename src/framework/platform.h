#pragma once

#include <memory>

namespace fw {

// Seams: everything that touches the desktop, the clock or the user's answers
// goes through one of these, so that tests can install fakes. Each seam class
// is declared in the header of its own area.
class Clock;                    // time/clock.h
class TimerService;             // loop/timer.h
class Random;                   // text/random.h
class MessageBoxSink;           // ui/message_box.h
class FileChooser;              // ui/file_chooser.h
class PopupChooser;             // ui/popup_chooser.h
class ModalHook;                // ui/modal.h
class UnhandledExceptionPolicy; // loop/dispatch.h
class KeyboardState;            // input/keyboard.h
class KeyStrokeSinkFactory;     // input/keystrokes.h
class Clipboard;                // input/clipboard.h
class DragSource;               // input/drag.h
class UrlOpener;                // system/url_opener.h
class SystemInfo;               // system/system_info.h
class SpecialFolders;           // files/special_folders.h
class ScreenInfo;               // system/screen_info.h
class PrintDialog;              // system/print_dialog.h

struct Platform {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<TimerService> timers;
    std::shared_ptr<Random> random;
    std::shared_ptr<MessageBoxSink> messageBox;
    std::shared_ptr<FileChooser> fileChooser;
    std::shared_ptr<PopupChooser> popupChooser;
    std::shared_ptr<ModalHook> modalHook; // may be null
    std::shared_ptr<UnhandledExceptionPolicy> exceptionPolicy;
    std::shared_ptr<KeyboardState> keyboard;
    std::shared_ptr<KeyStrokeSinkFactory> keyStrokes;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<DragSource> drag;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<SystemInfo> systemInfo;
    std::shared_ptr<SpecialFolders> specialFolders;
    std::shared_ptr<ScreenInfo> screenInfo;
    std::shared_ptr<PrintDialog> printDialog; // may be null: nothing prints
};

// The installed seams. Start-up fills them with the production versions
// (fw::installProductionPlatform, framework/ui/production_ui.h); tests
// replace any of them.
Platform& platform();

// The seams that need no window system: clock, timers, randomness, special
// folders, system information and the exception policy
// (system/production_core.cpp). A program without windows installs these
// alone.
void installProductionCoreSeams(Platform& p);

} // namespace fw
