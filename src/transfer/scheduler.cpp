#include "transfer/scheduler.h"

#include <QScopeGuard>
#include <QSet>

#include <memory>

#include "distribution/job_list.h"
#include "framework/system/message_box.h"
#include "framework/text/numbers.h"
#include "framework/text/random.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "server/server_state.h"
#include "store/store_state.h"
#include "transfer/import_hold.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

namespace {

// Whether a modal window or a question is open: nothing goes out meanwhile,
// so that what it leads to finds the channels free.
bool userIsAsked()
{
    return state().isModalDialogOpen || fw::questionsOpen() > 0;
}

constexpr int kQuarterMinuteTickMs = 500;
constexpr int32_t kValidateCommand = 0;
constexpr uint32_t kMaxValidateWaitMinutes = 20;

std::unique_ptr<fw::Timer>& timerSlot()
{
    static std::unique_ptr<fw::Timer> timer;
    return timer;
}

const QString& hyphenLine()
{
    static const QString line(48, u'-');
    return line;
}

bool isMainAccount()
{
    const QString& account = store::state().UserNameAccount;
    return account.isEmpty() || t::eq(account, u"Default");
}

void writeOpeningLines(const QString& type, const QString& name)
{
    const QString prefix = distributionJobLogPrefix(name);
    const QString lowerType = type.toLower();
    if (t::startsWith(name, u"XXXQNServerSync")) {
        writeJobMonitorLine(hyphenLine());
        writeJobMonitorLine(prefix + QStringLiteral("Performing ") + lowerType
                            + QStringLiteral(" under 'QNServer' sync at ") + timeDateStamp());
    } else if (t::startsWith(name, u"XXXOnlineSync")) {
        if (t::eq(name, u"XXXOnlineSyncDownloadXXX")) {
            writeJobMonitorLine(hyphenLine());
            writeJobMonitorLine(prefix + QStringLiteral("Performing online sync at ") + timeDateStamp());
        }
    } else {
        writeJobMonitorLine(hyphenLine());
        writeJobMonitorLine(prefix + QStringLiteral("Performing ") + lowerType + QStringLiteral(" under '") + name
                            + QStringLiteral("' at ") + timeDateStamp());
        writeJobMonitorLine(prefix + QStringLiteral("File Path: ") + distributionJobDisplayPath(name));
    }
}

void queueStep()
{
    JobQueueState& q = jobQueue();
    // Nothing starts while the user is asked, nor while an import holds the
    // service table.
    if (q.DistributionJobQueue.isEmpty() || userIsAsked() || isAnyRequestInFlight() || isImportRunning())
        return;
    const QString head = q.DistributionJobQueue.at(0);
    const QString type = jobQueueEntryType(head);
    const QString name = jobQueueEntryName(head);
    const int32_t index = findDistributionJob(name, type);
    if (index < 0) {
        removeJobQueueHead();
        return;
    }
    writeOpeningLines(type, name);
    runDistributionJob(index, true, true);
}

void writeBypassLines(const QString& name)
{
    const QString prefix = distributionJobLogPrefix(QString());
    writeJobMonitorLine(prefix + QStringLiteral("Queueing exporter '") + name + u'\'');
    writeJobMonitorLine(hyphenLine());
    writeJobMonitorLine(prefix + QStringLiteral("Performing export under '") + name + QStringLiteral("' at ")
                        + timeDateStamp());
    writeJobMonitorLine(prefix + QStringLiteral("File Path: ") + distributionJobDisplayPath(name));
    writeJobMonitorLine(
        prefix
        + QStringLiteral(
            "File has already been exported (and no service changes have been made) - bypassing export under '")
        + name + u'\'');
}

void queueDueJobs()
{
    JobQueueState& q = jobQueue();
    server::ServerState& server = server::state();
    const distribution::JobListState& jobs = distribution::jobs();
    const int32_t d = q.MinuteCounter - (fw::valInt32(server.QNServerNextSyncOffset) - 1);
    // The queued entries, letter case folded, so that a long list is tested
    // against the queue in one pass.
    QSet<QString> queued;
    for (const QString& e : q.DistributionJobQueue)
        queued.insert(e.toCaseFolded());
    for (long i = 0; i < jobs.ImportExportNameArray.count(); ++i) {
        const std::optional<distribution::DistributionJob> job = distribution::savedJob(i);
        if (!t::startsWith(job->every, u"Every "))
            continue;
        const int32_t period = fw::valInt32(job->every.mid(6));
        bool due = period == 0 ? d == 0 : d % period == 0;
        if (server.isQNServerSyncNowRequested) {
            server.isQNServerSyncNowRequested = false;
            due = true;
        }
        const QString entry = jobQueueEntry(job->type, job->name);
        if (!due || queued.contains(entry.toCaseFolded()))
            continue;
        // The runner marks an export only once its file is written; here the
        // mark is only read.
        const bool upToDate = isDistributionJobMarked(job->name);
        const bool isExport = t::eq(job->type, u"Export");
        if (q.MinuteCounter == 0 || t::eq(job->type, u"Import") || (isExport && !upToDate)) {
            appendJobQueueEntry(entry);
            queued.insert(entry.toCaseFolded());
        } else if (isExport) {
            writeBypassLines(job->name);
        }
    }
}

void minuteStep()
{
    JobQueueState& q = jobQueue();
    // The minute is counted however the step ends, so a step that fails
    // does not come back with the same minute.
    const auto counted = qScopeGuard([&q] { ++q.MinuteCounter; });
    const server::ServerState& server = server::state();
    if (!isMainAccount() || !store::state().EnableAutoDistribution)
        return;
    if (server.isQNServerMode && !server.isQNServerValidated) {
        // The validate waits as the queue does while a modal window or a
        // question is open: sent under the certificate question of the
        // user's Connect, it took the channel the trusted Connect needs.
        // It goes at the first minute after.
        if (userIsAsked())
            return;
        if (--q.ValidateAttemptCountdown <= 0) {
            q.ValidateAttemptCountdown = int32_t(1 + fw::rng().below(kMaxValidateWaitMinutes));
            links().server->sendCommand(kValidateCommand, false);
        }
        return;
    }
    queueDueJobs();
}

} // namespace

fw::Timer& quarterMinuteTimer()
{
    std::unique_ptr<fw::Timer>& slot = timerSlot();
    if (!slot) {
        slot = std::make_unique<fw::Timer>(nullptr, QStringLiteral("MainWindow.QuarterMinuteTimer"));
        slot->setPeriod(kQuarterMinuteTickMs);
        slot->setAction([](fw::Timer&) { quarterMinuteTick(); });
    }
    return *slot;
}

void destroyQuarterMinuteTimer()
{
    timerSlot().reset();
}

void quarterMinuteTick()
{
    const int32_t r = fw::now().second() % 15;
    JobQueueState& q = jobQueue();
    const int32_t previous = q.PreviousQuarterRemainder;
    // Noted first: a quarter whose step fails is not run again at the next
    // tick of the same second.
    q.PreviousQuarterRemainder = r;
    if (r == 0 && previous != 0)
        quarterMinuteTimerAction();
}

void quarterMinuteTimerAction()
{
    JobQueueState& q = jobQueue();
    // The scheduler goes on at the next quarter minute whatever this step
    // did: a step that fails is counted as taken.
    const auto counted = qScopeGuard([&q] { ++q.QuarterMinuteCounter; });
    if (q.QuarterMinuteCounter % 4 != 0)
        queueStep();
    else
        minuteStep();
}

void resyncQuarterMinuteTimer()
{
    const fw::Date now = fw::now();
    quarterMinuteTimer().setMode(fw::Timer::Off);
    JobQueueState& q = jobQueue();
    const int32_t quarter = now.second() / 15;
    q.SecondsToQuarterReset = 15 - now.second() % 15;
    q.MinuteCounter = ((now.hour() * 60 + now.minute()) * 4 + quarter + 1) / 4;
    q.QuarterMinuteCounter = quarter + 2;
}

void stopQueuedWork()
{
    // A request of the account left behind is over on both channels: no
    // answer of it is handled, no time-out of it fires, and nothing is
    // given back to the next account's queue.
    endJobRequest();
    if (links().server)
        links().server->endRequest();
    JobQueueState& q = jobQueue();
    q.DistributionJobQueue.clear();
    q.MinuteCounter = 0;
    q.QuarterMinuteCounter = 0;
}

} // namespace transfer
