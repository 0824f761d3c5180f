#include "transfer/ui/transfer_links.h"

#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "framework/text/text.h"
#include "info/ui/sync_info_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/links.h"
#include "store/store_state.h"
#include "themes/ui/button_style.h"

namespace transfer {

namespace {

namespace t = fw::text;

class ImportWindows : public ImportWindowsLink {
public:
    void showChangeReport(const QStringList& lines) override { info::showChangeReport(lines); }

    // The auto-distribution window has no entry in this configuration and
    // is not built; its status line is nowhere to be seen.
    void setAutoDistributionStatus(const QString&) override {}

    void showImportIndicator() override
    {
        store::StoreState& s = store::state();
        const bool builtIn =
            t::eq(s.ButtonStyle, u"Aqua") || t::eq(s.ButtonStyle, u"Sketch") || t::eq(s.ButtonStyle, u"WinXP");
        if (!builtIn && !themes::hasCustomButtonSet(s.ButtonStyle)) {
            s.ButtonStyle = QStringLiteral("WinXP");
            store::links().preferences->selectButtonStyle(s.ButtonStyle);
        }
        std::shared_ptr<fw::Picture> picture;
        if (t::eq(s.ButtonStyle, u"Aqua"))
            picture = app::importiconmacPicture();
        else if (t::eq(s.ButtonStyle, u"Sketch"))
            picture = app::importiconsketchPicture();
        else if (t::eq(s.ButtonStyle, u"WinXP"))
            picture = app::importiconPicture();
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        if (picture) {
            main.ImportExportCanvas().setBackdrop(picture);
            floater::floaterWindowInstance().ImportExportCanvas().setBackdrop(picture);
        }
        main.ImportExportIconTimer().setMode(fw::Timer::Single);
    }

    // The import/export window is not built yet; nothing to hide.
    void hideImportExportWindow() override {}
};

} // namespace

std::shared_ptr<ImportWindowsLink> importWindowsForTransfer()
{
    return std::make_shared<ImportWindows>();
}

} // namespace transfer
