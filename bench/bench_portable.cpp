// The portable edition's two-way merge over two dictionaries of 10,000 and
// of 100,000 records each (nine tenths shared names, every other one newer
// on the desktop side, the rest newer on the portable side; a tenth on each
// side its own). Every read and write is one lookup in a side's dictionary,
// so the cost follows the number of records; what grows beyond that is the
// dictionaries' own hashing of 110,000 and 1,100,000 keys.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "framework/platform.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "sync/portable_merge.h"
#include "transfer/transfer_state.h"

namespace {

using portable::PairDictionary;
using portable::recordKey;

void addRecord(PairDictionary& pairs, long number, const QString& name, long updateTime)
{
    const QString values[portable::RecordFieldCount] = { name,
                                                         QStringLiteral("Category"),
                                                         QString(),
                                                         QStringLiteral("user"),
                                                         QStringLiteral("password"),
                                                         QStringLiteral("Login"),
                                                         QString(),
                                                         QString::number(3800000000L + updateTime),
                                                         QStringLiteral("notes"),
                                                         QStringLiteral("1"),
                                                         QStringLiteral("3800000000") };
    for (int field = 0; field < portable::RecordFieldCount; ++field)
        pairs.set(recordKey(field, number), values[field]);
}

PairDictionary side(long n, bool desktop)
{
    PairDictionary pairs;
    const long shared = n - n / 10;
    for (long i = 0; i < shared; ++i)
        addRecord(pairs, i + 1, QStringLiteral("Service %1").arg(i), (i % 2 == 0) == desktop ? 100 : 0);
    for (long i = shared; i < n; ++i)
        addRecord(pairs, i + 1, QStringLiteral("%1 only %2").arg(desktop ? "Desktop" : "Portable").arg(i), 50);
    pairs.set(portable::serviceCountKey(), QString::number(n));
    return pairs;
}

void BM_PortableMerge(benchmark::State& st)
{
    const long n = long(st.range(0));
    const PairDictionary desktopHeld = side(n, true);
    const PairDictionary portableHeld = side(n, false);
    PairDictionary desktop;
    PairDictionary portablePairs;
    for (auto _ : st) {
        st.PauseTiming();
        desktop = desktopHeld;
        portablePairs = portableHeld;
        st.ResumeTiming();
        portable::DictionarySide d(desktop);
        portable::DictionarySide p(portablePairs);
        const portable::PortableMergeCounters c =
            portable::mergePortableServices(d, p, transfer::state().ServiceChangeArray);
        if (c.portableAdded != n / 10 || c.desktopAdded != n / 10 || c.total() != n + n / 10)
            st.SkipWithError("unexpected counts");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

BENCHMARK(BM_PortableMerge)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::installProductionCoreSeams(fw::platform());
    testenv::installFakeLinks();
    store::resetState();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
