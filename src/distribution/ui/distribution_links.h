#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "distribution/job_list.h"

namespace store {
class AutoDistributionControls;
}

// What the auto-distribution window offers other parts of the program: its
// check box to the data load, its status line to the job engine and the
// central-server client, and its working copy of the job list to the job
// runner.
namespace distribution {

std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore();

// Writes the window's progress line (the window is built, hidden, when none
// exists).
void setAutoDistributionStatus(const QString& text);

// The job at that row of the open window's working copy; none without a
// window or outside its jobs.
std::optional<DistributionJob> workingJobOfWindow(int32_t index);

} // namespace distribution
