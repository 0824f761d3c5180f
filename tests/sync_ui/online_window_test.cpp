/*
 * Gives the online-sync window tests a fresh start and records what the window prints. SetUp
 * destroys leftover windows and resets the state before it connects the store to the window and
 * the shell; TearDown undoes this, windows first. A print runs from the dialog's openPrinter to a
 * surface that writes into a page shared with the dialog, so a test can still read the page once
 * the surface is gone.
 */
#include "online_window_test.h"

#include "app/ui/shell_links.h"
#include "distribution/job_list.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"
#include "sync/ui/online_sync_links.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/transfer_state.h"

namespace synctest {

namespace {

// Each draw overwrites the one before, so the page holds the last text and place; draws tells
// whether there were more.
class RecordingSurface : public fw::PrintSurface {
public:
    explicit RecordingSurface(std::shared_ptr<PrintedPage> page)
        : page_(std::move(page))
    {
    }
    void setTextFont(const QString& family) override { page_->font = family; }
    void setTextSize(int points) override { page_->size = points; }
    void drawText(const QString& text, int x, int y) override
    {
        page_->text = text;
        page_->x = x;
        page_->y = y;
        ++page_->draws;
    }

private:
    std::shared_ptr<PrintedPage> page_;
};

} // namespace

// A cancelled call is counted too, but leaves page as it was.
std::unique_ptr<fw::PrintSurface> RecordingPrintDialog::openPrinter()
{
    ++opened;
    if (cancel)
        return nullptr;
    page = std::make_shared<PrintedPage>();
    return std::make_unique<RecordingSurface>(page);
}

void OnlineWindowTest::SetUp()
{
    testenv::destroyAllWindows();
    store::resetState();
    transfer::resetState();
    distribution::resetJobs();
    testenv::resetLinks();
    store::links().onlineSync = onlinesync::windowForStore();
    store::links().shell = app::shellForStore();
    store::state().UserNameAccount = QStringLiteral("Default");
}

void OnlineWindowTest::TearDown()
{
    testenv::destroyAllWindows();
    transfer::destroyJobChannel();
    transfer::resetState();
    distribution::resetJobs();
    store::resetState();
    testenv::resetLinks();
}

// Returns a copy, so later changes to the queue don't alter it.
QStringList OnlineWindowTest::queued()
{
    QStringList out;
    for (const QString& e : transfer::jobQueue().DistributionJobQueue)
        out.append(e);
    return out;
}

void OnlineWindowTest::fillAccount(const QString& user, const QString& password, const QString& pin)
{
    window().UsernameField().setText(user);
    window().PasswordField().setText(password);
    window().EncryptPasswordField().setText(pin);
}

} // namespace synctest
