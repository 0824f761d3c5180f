// The organiser over 10,000 live services in 8 categories with two
// subcategory levels: the service list for a branch and a search (one pass
// and a sort, redone on every key typed into the search), the subcategory
// tree of a category, and a drop of 500 services onto a category (one name
// index, one stamp). Each should take well under the 100 ms a user notices.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "organiser/organiser_changes.h"
#include "organiser/organiser_lists.h"
#include "organiser/organiser_rules.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fake_links.h"

namespace {

constexpr int kServices = 10000;

QString category(int i)
{
    return QStringLiteral("Category %1").arg(i % 8);
}

void fillTable()
{
    store::StoreState& s = store::state();
    s.Services.clear();
    for (int i = 0; i < kServices; ++i)
        s.Services.append({ .ServiceName = QStringLiteral("Service %1").arg(i, 5, 10, QLatin1Char('0')),
                            .ServiceCategory = category(i),
                            .ServicePassword = QStringLiteral("pass"),
                            .ServiceSubCategory = QStringLiteral("Upper %1/Lower %2").arg(i % 13).arg(i % 7),
                            .ServiceType = QStringLiteral("Username/Password"),
                            .ServiceUpdateTime = QStringLiteral("3800000000"),
                            .ServiceUsername = QStringLiteral("user") });
}

void BM_ServiceList(benchmark::State& state)
{
    fillTable();
    const QString search = state.range(0) == 0 ? QString() : QStringLiteral("%12");
    const organiser::ServiceFilter filter { category(3), 0, QString(), -1, QString(), search };
    for (auto _ : state)
        benchmark::DoNotOptimize(organiser::listedServices(filter));
}

void BM_SubcategoryTree(benchmark::State& state)
{
    fillTable();
    for (auto _ : state) {
        organiser::SubcategoryTree tree = organiser::SubcategoryTree::of(category(3));
        benchmark::DoNotOptimize(tree.upperRows());
    }
}

void BM_DropOnCategory(benchmark::State& state)
{
    fillTable();
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names.append(store::state().Services.at(i * 20).ServiceName);
    const QString text = organiser::dragText(names);
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(organiser::moveToCategory(text, category(++round)));
}

BENCHMARK(BM_ServiceList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubcategoryTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropOnCategory)->Unit(benchmark::kMillisecond);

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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
