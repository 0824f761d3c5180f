#pragma once

#include <memory>

namespace fw {

struct Platform;
class FileChooser;
class MessageBoxSink;
class PopupChooser;
class ScreenInfo;

// The production seams of a program with windows: the core seams
// (installProductionCoreSeams) and the window system's own.
void installProductionPlatform();

// Only the window system's seams: message box, file and pop-up choosers,
// keyboard, key strokes, clipboard, drag, URL opener and screen.
void installProductionUiSeams(Platform& p);

// Over QMessageBox, with the stored text shown through fw::toDisplay.
std::shared_ptr<MessageBoxSink> makeQtMessageBox();
// Over QFileDialog.
std::shared_ptr<FileChooser> makeQtFileChooser();
// Over QMenu::exec, with "&" escaped.
std::shared_ptr<PopupChooser> makeQtPopupChooser();
// Over QScreen of the first screen (the primary one when Qt lists none).
std::shared_ptr<ScreenInfo> makeProductionScreenInfo();

} // namespace fw
