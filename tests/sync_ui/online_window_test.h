#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "framework/system/print_dialog.h"
#include "sync/ui/online_sync_dialog.h"

namespace synctest {

// The page the print dialog gave, as drawn.
struct PrintedPage {
    QString font;
    int size = 0;
    QString text;
    int x = -1;
    int y = -1;
    int draws = 0;
};

// A print dialog that gives a recording page, or none (the user cancels).
class RecordingPrintDialog : public fw::PrintDialog {
public:
    std::unique_ptr<fw::PrintSurface> openPrinter() override;
    bool cancel = false;
    int opened = 0;
    std::shared_ptr<PrintedPage> page;
};

// Fresh store, job and window state, the program's links with the online-sync
// window in the store's and the monitor behind the store's shell.
class OnlineWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static onlinesync::OnlineSyncDialog& window() { return onlinesync::onlineSyncDialogInstance(); }
    static QStringList queued();
    // Fills the window's three account fields.
    static void fillAccount(const QString& user, const QString& password, const QString& pin);
};

} // namespace synctest
