// The job engine's own work: the scheduler's minute step over a job list of
// 10 to 1,000 periodic jobs (every one due, so each is tested against the
// queue and queued), and a file export of 10,000 services in 8 categories
// (data text, both cipher layers, the file replaced). The minute step
// should stay far below a millisecond for a list of realistic size, and
// the export well under 200 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "distribution/job_list.h"
#include "framework/platform.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace {

constexpr int kServices = 10000;

void fillJobs(long count)
{
    distribution::resetJobs();
    for (long i = 0; i < count; ++i)
        distribution::appendJob(
            { QStringLiteral("Job %1").arg(i), i % 2 ? QStringLiteral("Import") : QStringLiteral("Export"),
              QStringLiteral("Every 1"), QStringLiteral("pw"), QStringLiteral("QNServer"), QStringLiteral("Web") });
}

void BM_MinuteStep(benchmark::State& state)
{
    fillJobs(state.range(0));
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().EnableAutoDistribution = true;
    for (auto _ : state) {
        transfer::resetState();
        transfer::jobQueue().MinuteCounter = 600;
        transfer::quarterMinuteTimerAction();
        benchmark::DoNotOptimize(transfer::jobQueue().DistributionJobQueue.count());
    }
    if (transfer::jobQueue().DistributionJobQueue.count() != state.range(0))
        state.SkipWithError("not every due job was queued");
}
BENCHMARK(BM_MinuteStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FileExport(benchmark::State& state)
{
    QTemporaryDir dir;
    store::resetState();
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("correct horse battery");
    for (int i = 0; i < kServices; ++i) {
        store::ServiceRecordClass r;
        r.ServiceName = QStringLiteral("Service %1").arg(i);
        r.ServiceType = QStringLiteral("Username/Password");
        r.ServiceUsername = QStringLiteral("user%1").arg(i);
        r.ServicePassword = QStringLiteral("pw-%1-secret").arg(i);
        r.ServiceNotes = QStringLiteral("Notes of service %1, about forty bytes.").arg(i);
        r.ServiceCategory = QStringLiteral("Category %1").arg(i % 8);
        r.ServiceUpdateTime = QStringLiteral("3800000000");
        r.ServiceLastUseTime = QStringLiteral("0");
        s.Services.append(r);
    }
    const fw::FolderItem file(dir.filePath(QStringLiteral("team.qnd")));
    QString categories;
    for (int c = 0; c < 8; ++c)
        categories += QStringLiteral("Category %1\t").arg(c);
    distribution::resetJobs();
    distribution::appendJob({ QStringLiteral("Team"), QStringLiteral("Export"), QStringLiteral("Manually"),
                              QStringLiteral("jobpass"), transfer::jobFileLocation(file), categories });
    for (auto _ : state)
        transfer::runDistributionJob(0, true);
    if (s.ExportedServiceCount != kServices || file.length() == 0)
        state.SkipWithError("the export did not write every service");
    state.counters["bytes"] = double(file.length());
}
BENCHMARK(BM_FileExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::installProductionCoreSeams(fw::platform());
    testenv::installFakeLinks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
