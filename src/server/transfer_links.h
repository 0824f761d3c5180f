#pragma once

#include <memory>

#include "transfer/links.h"

// The central-server client as the job engine reaches it. The wiring
// (app::wireProgram) plugs it into transfer::links().server.
namespace server {

std::shared_ptr<transfer::ServerLink> clientForTransfer();

} // namespace server
