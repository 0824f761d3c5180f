#pragma once

#include <memory>

#include "transfer/links.h"

// The windows the importers report to, as the job state reaches them. The
// wiring (app::wireProgram) plugs these into transfer::links().
namespace transfer {

std::shared_ptr<ImportWindowsLink> importWindowsForTransfer();

} // namespace transfer
