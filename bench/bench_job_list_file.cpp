// The auto-distribution settings file at 10, 100 and 1,000 jobs: a save (the
// text, its inner core block and the outer cipher, one atomic write) and a
// load (both cipher attempts, the pairs, the inner block, the jobs), and the
// window's opening fill of its list from 1,000 jobs. Each should stay well
// under the 100 ms a user notices. And the hidden window as the first data
// load builds it, which every start pays.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "distribution/job_list.h"
#include "distribution/job_list_file.h"
#include "distribution/ui/auto_distribution_dialog.h"
#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "store/store_state.h"
#include "support/fake_links.h"

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void fillJobs(long count)
{
    distribution::resetJobs();
    distribution::jobs().ImportExportPrefsFile =
        fw::FolderItem(folder().filePath(QStringLiteral("ImportExportPrefs.txt")));
    for (long i = 0; i < count; ++i)
        distribution::appendJob({ QStringLiteral("Job %1").arg(i),
                                  i % 2 ? QStringLiteral("Import") : QStringLiteral("Export"),
                                  QStringLiteral("Every 60"), QStringLiteral("password %1").arg(i),
                                  QStringLiteral("file://L2hvbWUvdXNlci9zaGFyZWQvdGVhbS5xbmQ="),
                                  QStringLiteral("Business\tPersonal\tWeb") });
}

void BM_SaveJobList(benchmark::State& state)
{
    fillJobs(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(distribution::saveImportExportPrefs());
}

void BM_LoadJobList(benchmark::State& state)
{
    fillJobs(state.range(0));
    distribution::saveImportExportPrefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(distribution::loadImportExportPrefs({}));
}

void BM_FillWindowList(benchmark::State& state)
{
    fillJobs(state.range(0));
    distribution::AutoDistributionDialog& w = distribution::autoDistributionDialogInstance();
    for (auto _ : state) {
        w.copyImportExportDataToDialog();
        w.rebuildAutoExporterListbox();
    }
}

void BM_BuildHiddenWindow(benchmark::State& state)
{
    for (auto _ : state) {
        auto* w = fw::create<distribution::AutoDistributionDialog>();
        benchmark::DoNotOptimize(w);
        delete w;
    }
}

BENCHMARK(BM_SaveJobList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJobList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWindowList)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildHiddenWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    testenv::installFakeLinks();
    store::resetState();
    store::state().MasterPassword = QStringLiteral("Secret1");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
