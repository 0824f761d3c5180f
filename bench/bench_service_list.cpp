// Rebuilding the main window's service list over 10,000 services (8
// categories, every fifth one with a sub-category), through the window's own
// handlers on the offscreen platform: a change of category, and each key of
// a search typed into the search field. The whole rebuild (filtering,
// sorting, refilling the pop-up, re-showing the chosen service) should take
// well under one frame, 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <vector>

#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/service_rows.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "store/category_helpers.h"
#include "store/links.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/ui/fake_window_links.h"

namespace {

constexpr int kServices = 10000;
const char* const kCategories[] = { "Work", "Home", "Banking", "Shopping", "Travel", "Games", "Mail", "Forums" };
const char* const kWords[] = { "alpha", "Bravo",  "charlie", "Delta", "echo", "Foxtrot",  "golf",  "Hotel",
                               "india", "Juliet", "kilo",    "Lima",  "mike", "November", "oscar", "Papa" };

void fillTable()
{
    store::resetState();
    store::StoreState& s = store::state();
    store::initReservedCategoryNames();
    for (const char* c : kCategories)
        store::addCategoryIfNew(QString::fromLatin1(c), false);
    for (int i = 0; i < kServices; ++i) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(kWords[(i * 7) % 16]))
                                 .arg(QString::fromLatin1(kWords[(i / 16) % 16]))
                                 .arg(i);
        s.Services.append(
            { .ServiceName = name,
              .ServiceCategory = QString::fromLatin1(kCategories[i % 8]),
              .ServicePassword = QStringLiteral("pw%1").arg(i),
              .ServiceSubCategory = i % 5 == 0 ? QStringLiteral("Team/Sub%1").arg(i % 3) : QString(),
              .ServiceType = QStringLiteral("Username/Password"),
              .ServiceUpdateTime = i % 50 == 0 ? QStringLiteral("-3700000000") : QStringLiteral("3700000000"),
              .ServiceUseCount = i % 13,
              .ServiceUsername = QStringLiteral("user%1").arg(i),
              .ServiceWebAddress = i % 2 ? QStringLiteral("site%1.example").arg(i) : QString() });
    }
    s.LastSelectedCategory = QStringLiteral("All");
    s.StartupComplete = true;
    s.MaskPasswords = true;
}

mainwindow::MainWindow& window()
{
    return mainwindow::mainWindowInstance();
}

// Chooses a category in the main window's pop-up as a click does.
void chooseCategory(const QString& name)
{
    mainwindow::MainWindow& w = window();
    for (int row = 0; row < w.CategoryPopupMenu().listCount(); ++row) {
        if (w.CategoryPopupMenu().list(row) == name) {
            w.isClickOnCategoryPopupMenu = true;
            w.CategoryPopupMenu().setListIndex(row);
            return;
        }
    }
}

void BM_CategoryChange(benchmark::State& st)
{
    int k = 0;
    for (auto _ : st)
        chooseCategory(QString::fromLatin1(kCategories[k++ % 8]));
    st.counters["rows"] = window().ServiceMenu().listCount();
}

void BM_CategoryChangeToAll(benchmark::State& st)
{
    int k = 0;
    for (auto _ : st)
        chooseCategory(k++ % 2 ? QStringLiteral("All") : QStringLiteral("Work"));
}

// Each iteration is one key: "d", "de", "del", "delt", "delta", then the
// field is emptied (a double click) and the word typed again.
void BM_SearchKey(benchmark::State& st)
{
    chooseCategory(QStringLiteral("All"));
    const QString word = st.range(0) ? QStringLiteral("%elt") : QStringLiteral("delta");
    int k = 0;
    for (auto _ : st) {
        const int n = k++ % (word.size() + 1);
        window().SearchEditField().setText(word.left(n));
    }
    window().SearchEditField().setText(QString());
}

// The filter and sort alone, without the pop-up. The list keeps the order
// of the last rows it sorted, so another list is made between the timed
// ones; BM_ListTheSameRowsAgain times the kept order.
void BM_FilterAndSortAll(benchmark::State& st)
{
    mainwindow::ServiceListFilter filter;
    filter.category = QStringLiteral("All");
    mainwindow::ServiceListFilter other;
    other.category = QStringLiteral("Work");
    for (auto _ : st) {
        st.PauseTiming();
        benchmark::DoNotOptimize(mainwindow::listedServiceRows(other));
        st.ResumeTiming();
        benchmark::DoNotOptimize(mainwindow::listedServiceRows(filter));
    }
}

// The same rows listed again, as the unlock lists them twice.
void BM_ListTheSameRowsAgain(benchmark::State& st)
{
    mainwindow::ServiceListFilter filter;
    filter.category = QStringLiteral("All");
    for (auto _ : st)
        benchmark::DoNotOptimize(mainwindow::listedServiceRows(filter));
}

// The first list of names never sorted before (after an unlock, or once
// every name has changed): each name's collation key is made once, here.
void BM_SortNamesNeverSortedBefore(benchmark::State& st)
{
    store::StoreState& s = store::state();
    mainwindow::ServiceListFilter filter;
    filter.category = QStringLiteral("All");
    std::vector<QString> names;
    for (long i = 0; i < s.Services.count(); ++i)
        names.push_back(s.Services.at(i).ServiceName);
    int round = 0;
    for (auto _ : st) {
        st.PauseTiming();
        ++round;
        for (long i = 0; i < s.Services.count(); ++i)
            s.Services.at(i).ServiceName =
                QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(kWords[(i * 7) % 16])).arg(round).arg(i);
        st.ResumeTiming();
        benchmark::DoNotOptimize(mainwindow::listedServiceRows(filter));
    }
    for (long i = 0; i < s.Services.count(); ++i)
        s.Services.at(i).ServiceName = names[size_t(i)];
}

BENCHMARK(BM_CategoryChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryChangeToAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAndSortAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTheSameRowsAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNamesNeverSortedBefore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    // The tests' stand-ins for the windows the list does not drive; the
    // store reaches the main window, as in the program.
    testenv::resetLinks();
    store::links().mainWindow = mainwindow::windowForStore();

    fillTable();
    window();
    store::rebuildCategoryMenus();
    window().rebuildServiceMenu();
    std::printf("%d services, %d listed under All\n", kServices, window().ServiceMenu().listCount());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
