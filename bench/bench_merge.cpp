// The one merge of services, 10,000 incoming into 10,000 held and 100,000
// into 100,000 (half of the matched ones newer, a tenth of the incoming
// new): its cost must grow linearly, so the large run should take at most
// 12 times the small one, and the small one well under 50 ms. Then the
// encrypted data export of 10,000 services and its import (read, decipher,
// pairs, core block, merge) through a real file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/service_records.h"
#include "transfer/data_export.h"
#include "transfer/service_merge.h"
#include "transfer/transfer_state.h"

namespace {

const QString kPassword = QStringLiteral("file password");

store::ServiceRecordClass benchService(long i, long updateTime)
{
    return testenv::serviceRecord(QStringLiteral("Service %1").arg(i), QStringLiteral("Username/Password"),
                                  QStringLiteral("user%1").arg(i), QStringLiteral("pw%1").arg(i),
                                  QStringLiteral("notes of service %1").arg(i),
                                  QStringLiteral("Category %1").arg(i % 8), QString(), QString(),
                                  QString::number(3800000000L + updateTime), 1, QStringLiteral("3800000000"));
}

store::ServiceTable heldTable(long n)
{
    store::ServiceTable t;
    t.reserve(n);
    for (long i = 0; i < n; ++i)
        t.append(benchService(i, 0));
    return t;
}

// Nine tenths match held names (every other one newer), one tenth is new.
transfer::IncomingServices incoming(long n)
{
    transfer::IncomingServices in;
    in.records.reserve(size_t(n));
    const long matched = n - n / 10;
    for (long i = 0; i < matched; ++i)
        in.records.push_back(benchService(i, i % 2 == 0 ? 100 : -100));
    for (long i = matched; i < n; ++i)
        in.records.push_back(benchService(n + i, 50));
    in.count = int32_t(n);
    return in;
}

void BM_Merge(benchmark::State& st)
{
    const long n = long(st.range(0));
    const store::ServiceTable held = heldTable(n);
    const transfer::IncomingServices in = incoming(n);
    store::ServiceTable table;
    transfer::IncomingServices offered;
    for (auto _ : st) {
        st.PauseTiming();
        // The previous run's table and records go here, outside the measure.
        table = held;
        offered = in;
        st.ResumeTiming();
        const transfer::MergeResult r = transfer::mergeServices(table, std::move(offered));
        if (r.NewCount != n / 10 || r.UpdatedCount != (n - n / 10 + 1) / 2)
            st.SkipWithError("unexpected counts");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

fw::FolderItem exportFile()
{
    return fw::FolderItem(folder().filePath(QStringLiteral("bench.qne")));
}

void BM_ExportQne(benchmark::State& st)
{
    store::state().Services = heldTable(10000);
    for (auto _ : st)
        if (!transfer::writeServicesExport(exportFile(), {}, kPassword))
            st.SkipWithError("the export failed");
}

void BM_ImportQne(benchmark::State& st)
{
    // The file holds the newer copies; each import starts from the older.
    store::state().Services = heldTable(10000);
    for (store::ServiceRecordClass& r : store::state().Services)
        r.ServiceUpdateTime = QStringLiteral("3700000000");
    const store::ServiceTable older = store::state().Services;
    store::state().Services = heldTable(10000);
    if (!transfer::writeServicesExport(exportFile(), {}, kPassword))
        st.SkipWithError("the export failed");
    for (auto _ : st) {
        st.PauseTiming();
        store::state().Services = older;
        st.ResumeTiming();
        transfer::importServicesFromExport(exportFile(), kPassword);
        if (store::state().Services.at(0).ServiceUpdateTime != QStringLiteral("3800000000"))
            st.SkipWithError("the import merged nothing");
    }
}

BENCHMARK(BM_Merge)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportQne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportQne)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    testenv::installFakeLinks();
    store::resetState();
    store::initReservedCategoryNames();
    store::state().MasterPassword = QStringLiteral("master");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
