#include "transfer/ui/transfer_links.h"

#include "framework/ui/window.h"
#include "info/ui/sync_info_dialog.h"
#include "mainwindow/ui/links.h"
#include "transfer/ui/import_export_dialog.h"

namespace transfer {

namespace {

class ImportWindows : public ImportWindowsLink {
public:
    void showChangeReport(const QStringList& lines) override { info::showChangeReport(lines); }

    void hideImportExportWindow() override
    {
        // Only an open window; none is built to be hidden.
        if (ImportExportDialog* window = fw::findWindow<ImportExportDialog>())
            window->hide();
    }
};

// Gives the modal flag and the idle lock back when the showing ends, also
// when it ends by an exception.
class ModalShowing {
public:
    ModalShowing() = default;
    ModalShowing(const ModalShowing&) = delete;
    ModalShowing& operator=(const ModalShowing&) = delete;
    ~ModalShowing()
    {
        mainwindow::ShellServices& shell = *mainwindow::links().shell;
        shell.setModalDialogOpen(false);
        shell.resetAutoLockTimer();
    }
};

class ImportExportForMainWindow : public mainwindow::ImportExportWindow {
public:
    int32_t left() const override { return importExportDialogInstance().left(); }
    int32_t top() const override { return importExportDialogInstance().top(); }
    void setLeft(int32_t v) override { importExportDialogInstance().setLeft(v); }
    void setTop(int32_t v) override { importExportDialogInstance().setTop(v); }
    // Asked once a second by the idle lock: no window is built for it.
    bool isVisible() const override
    {
        const ImportExportDialog* window = fw::findWindow<ImportExportDialog>();
        return window && window->isVisible();
    }
    void showModal() override
    {
        ModalShowing showing;
        fw::showModal(importExportDialogInstance());
    }
    void setExportMode(bool exportMode) override { importExportDialogInstance().setExportMode(exportMode); }
    void formatMenuChange() override { importExportDialogInstance().formatMenuChange(); }
};

} // namespace

std::shared_ptr<ImportWindowsLink> importWindowsForTransfer()
{
    return std::make_shared<ImportWindows>();
}

std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow()
{
    return std::make_shared<ImportExportForMainWindow>();
}

} // namespace transfer
