#pragma once

#include <memory>

namespace store {
class ServiceEditorControls;
}

// The service editor as the store reaches it (store::links().serviceEditor):
// every call goes to the editor that addServiceDialogInstance() returns, so
// the store's category menus and window positions build the editor
// (hidden) when none exists. The wiring (app::wireProgram) plugs it in.
namespace editor {

std::shared_ptr<store::ServiceEditorControls> windowForStore();

} // namespace editor
