/*
 * Forwards outside calls to the window's controls: the check box and status writers go through
 * autoDistributionDialogInstance, so they work while the window is hidden, whereas the job lookup
 * reads an existing window only.
 */
#include "distribution/ui/distribution_links.h"

#include "distribution/ui/auto_distribution_dialog.h"
#include "store/links.h"

namespace distribution {

namespace {

class AutoDistributionForStore : public store::AutoDistributionControls {
public:
    void setEnableAutoDistributionCheckBox(bool on) override
    {
        autoDistributionDialogInstance().EnableAutoDistributionCheckBox().setValue(on);
    }
};

} // namespace

std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore()
{
    return std::make_shared<AutoDistributionForStore>();
}

void setAutoDistributionStatus(const QString& text)
{
    autoDistributionDialogInstance().StatusText().setText(text);
}

std::optional<DistributionJob> workingJobOfWindow(int32_t index)
{
    // A lookup must not build a window as the writers do, so having none gives nullopt.
    const AutoDistributionDialog* w = fw::findWindow<AutoDistributionDialog>();
    return w ? w->workingJob(index) : std::nullopt;
}

} // namespace distribution
