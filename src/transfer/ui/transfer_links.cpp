#include "transfer/ui/transfer_links.h"

#include "info/ui/sync_info_dialog.h"

namespace transfer {

namespace {

class ImportWindows : public ImportWindowsLink {
public:
    void showChangeReport(const QStringList& lines) override { info::showChangeReport(lines); }

    // The import/export window is not built yet; nothing to hide.
    void hideImportExportWindow() override {}
};

} // namespace

std::shared_ptr<ImportWindowsLink> importWindowsForTransfer()
{
    return std::make_shared<ImportWindows>();
}

} // namespace transfer
