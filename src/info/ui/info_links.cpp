#include "info/ui/info_links.h"

#include "info/ui/message_windows.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/links.h"
#include "store/links.h"

namespace info {

namespace {

class QuickStartForMainWindow : public mainwindow::QuickStartWindow {
public:
    int32_t left() const override { return quickStartDialogInstance().left(); }
    int32_t top() const override { return quickStartDialogInstance().top(); }
    void setLeft(int32_t v) override { quickStartDialogInstance().setLeft(v); }
    void setTop(int32_t v) override { quickStartDialogInstance().setTop(v); }
    bool isVisible() const override { return quickStartDialogInstance().isVisible(); }
    void showBeside(const QWidget& window) override
    {
        QuickStartDialog& quickStart = quickStartDialogInstance();
        quickStart.placeBeside(window);
        quickStart.show();
        quickStart.raise();
    }
};

class QuickStartForStore : public store::QuickStartControls {
public:
    void setGetNewsOnLaunchCheckBox(bool on) override
    {
        quickStartDialogInstance().GetNewsOnLaunchCheckBox().setValue(on);
    }
};

} // namespace

void NewsForLock::processNewsFile(const QString& text, bool unused, bool store)
{
    newsDialogInstance().processNewsFile(text, unused, store);
}

void NewsForLock::getLatestNews()
{
    newsDialogInstance().getLatestNews();
}

std::shared_ptr<lock::NewsServices> newsForLock()
{
    return std::make_shared<NewsForLock>();
}

std::shared_ptr<mainwindow::QuickStartWindow> quickStartForMainWindow()
{
    return std::make_shared<QuickStartForMainWindow>();
}

std::shared_ptr<store::QuickStartControls> quickStartForStore()
{
    return std::make_shared<QuickStartForStore>();
}

} // namespace info
