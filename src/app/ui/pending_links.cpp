#include "app/ui/pending_links.h"

#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "lock/ui/links.h"
#include "mainwindow/ui/links.h"
#include "server/request_channel.h"
#include "store/links.h"

namespace app {

namespace {

class PendingServerWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString&) override {}
    void setOnlineSyncStatus(const QString&) override {}
    QString convertEntNews(const QString& text) override { return text; }
    void processNewsFile(const QString&) override {}
};

class PendingOnlineSync : public store::OnlineSyncControls {
public:
    void setUsernameField(const QString&) override {}
    void setPasswordField(const QString&) override {}
    void setEncryptPasswordField(const QString&) override {}
    void setSyncEveryDayCheckBox(bool) override {}
    void selectSyncTime(const QString&) override {}
};

class PendingAutoDistribution : public store::AutoDistributionControls {
public:
    void setEnableAutoDistributionCheckBox(bool) override {}
};

class PendingQuickStartControls : public store::QuickStartControls {
public:
    void setGetNewsOnLaunchCheckBox(bool) override {}
};

// A window that does not exist: never visible, placed nowhere.
template <class Base>
class PendingWindow : public Base {
public:
    int32_t left() const override { return 0; }
    int32_t top() const override { return 0; }
    void setLeft(int32_t) override {}
    void setTop(int32_t) override {}
    bool isVisible() const override { return false; }
    void showModal() override {}
};

class PendingImportExport : public PendingWindow<mainwindow::ImportExportWindow> {
public:
    void setExportMode(bool) override {}
    void formatMenuChange() override {}
};

class PendingOrganiser : public mainwindow::OrganiserWindow {
public:
    void rebuildCategoryListbox(const QString&) override {}
    void focusCategoryListbox() override {}
    void showModal() override {}
};

} // namespace

int32_t PendingLockJobs::secondsToQuarterReset() const
{
    return secondsToQuarterReset_;
}
void PendingLockJobs::setSecondsToQuarterReset(int32_t s)
{
    secondsToQuarterReset_ = s;
}

bool PendingServerJobs::isQueuedJob() const
{
    return false;
}
QString PendingServerJobs::currentJobName() const
{
    return {};
}
std::optional<QString> PendingServerJobs::jobQueueHead() const
{
    return std::nullopt;
}
void PendingServerJobs::removeJobQueueHead() {}
void PendingServerJobs::logAutoImportError(const QString&, const QString&) {}

QString PendingServerJobs::distributionJobLogPrefix(const QString& jobName) const
{
    if (fw::text::startsWith(jobName, u"XXXQNServerSync"))
        return QStringLiteral("QNServerSync - ");
    if (fw::text::startsWith(jobName, u"XXXOnlineSync"))
        return QStringLiteral("OnlineSync - ");
    return QStringLiteral("Auto-Distribution - ");
}

QString PendingServerJobs::timeDateStamp() const
{
    const fw::LocaleTexts texts;
    const fw::Date now = fw::now();
    QString time;
    for (const QChar c : texts.longTime(now).toLower())
        if (!c.isSpace())
            time += c;
    return time + u' ' + texts.abbreviatedDate(now);
}

void PendingServerJobs::startImportTimeout()
{
    server::qnServerChannel().ImportTimeoutTimer().setMode(1);
}

void PendingServerJobs::stopImportTimeout()
{
    server::qnServerChannel().ImportTimeoutTimer().setMode(0);
}

std::shared_ptr<server::JobsLink> jobsForServer()
{
    return std::make_shared<PendingServerJobs>();
}
std::shared_ptr<server::OtherWindowsLink> otherWindowsForServer()
{
    return std::make_shared<PendingServerWindows>();
}
std::shared_ptr<lock::JobServices> jobsForLock()
{
    return std::make_shared<PendingLockJobs>();
}
std::shared_ptr<store::OnlineSyncControls> onlineSyncForStore()
{
    return std::make_shared<PendingOnlineSync>();
}
std::shared_ptr<store::AutoDistributionControls> autoDistributionForStore()
{
    return std::make_shared<PendingAutoDistribution>();
}
std::shared_ptr<store::QuickStartControls> quickStartForStore()
{
    return std::make_shared<PendingQuickStartControls>();
}
std::shared_ptr<mainwindow::ImportExportWindow> importExportForMainWindow()
{
    return std::make_shared<PendingImportExport>();
}
std::shared_ptr<mainwindow::OrganiserWindow> organiserForMainWindow()
{
    return std::make_shared<PendingOrganiser>();
}

} // namespace app
