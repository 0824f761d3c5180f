// Opening and saving a data file of 10,000 services (about 40 bytes of notes
// each, 8 categories) through the store: read and decipher the file, split
// it into the settings dictionary, apply it, unlock the core block; and the
// save (data text, core block, container, file). The program's own yield and
// a real progress bar in a shown window are in place, as in an unlock.
// Each whole operation should take well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>
#include <QTemporaryDir>

#include <cstdio>

#include "crypto/core_block.h"
#include "crypto/data_file.h"
#include "framework/loop/yield.h"
#include "framework/platform.h"
#include "framework/text/encoding.h"
#include "framework/time/clock.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/repaint.h"
#include "store/core_unlock.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/store_links.h"
#include "support/fake_links.h"

namespace {

constexpr int kServices = 10000;
const QString kPassword = QStringLiteral("correct horse battery");

// The unlock window's status and progress bar, shown on the offscreen
// screen, redrawn at once as the real window does.
class BenchUnlockWindow : public testenv::FakeUnlockWindowControls {
public:
    BenchUnlockWindow()
    {
        bar_.setRange(0, 100);
        bar_.resize(300, 20);
        bar_.show();
        setVisibleForTest(true);
    }
    void setProgressValue(int v) override
    {
        bar_.setValue(v);
        fw::repaintNow(&bar_);
        ++redraws;
    }
    int redraws = 0;

private:
    QProgressBar bar_;
};

void fillTable()
{
    using store::state;
    store::resetState();
    store::StoreState& s = state();
    static const char* const categories[] = {
        "Work", "Home", "Bank", "Shops", "Travel", "Bookmark", "Unsorted", "Games"
    };
    for (int i = 1; i <= kServices; ++i) {
        const QString n = QString::number(i);
        s.Services.append({ .ServiceName = QStringLiteral("Service %1 of the table").arg(i),
                            .ServiceCategory = QString::fromLatin1(categories[i % 8]),
                            .ServiceLastUseTime = QString::number(3800000000LL + i * 331),
                            .ServiceNotes = QStringLiteral("Account opened in spring.\tPIN at home ") + n,
                            .ServicePassword = QString::number(quint64(i) * 2654435761u, 36) + u'!',
                            .ServiceSubCategory = i % 3 ? QString() : QStringLiteral("Online/Main"),
                            .ServiceType = QStringLiteral("Username/Password"),
                            .ServiceUpdateTime = QString::number(3800000000LL + i * 613),
                            .ServiceUseCount = i % 97,
                            .ServiceUsername = QStringLiteral("user") + n + QStringLiteral("@example.com"),
                            .ServiceWebAddress = QStringLiteral("https://site%1.example.com/login").arg(i) });
    }
    s.MasterPassword = kPassword;
    s.MasterQuestionArray = store::TextArray { QStringLiteral("First pet?") };
    s.MasterAnswerArray = store::TextArray { QStringLiteral("Rex") };
    s.UserNameAccount = QStringLiteral("Default");
    s.ServiceDataChanged = true;
}

struct Fixture {
    QTemporaryDir dir;
    fw::FolderItem file;
    qint64 textBytes = 0;
    qint64 fileBytes = 0;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        x.file = fw::FolderItem(x.dir.filePath(QStringLiteral("Prefs.txt")));
        fillTable();
        const QByteArray text = store::buildServiceDataText({}, kPassword).toUtf8();
        x.textBytes = text.size();
        crypto::saveEncryptedDataFile(x.file, text, false, crypto::SaveGuard::DataFile);
        x.fileBytes = x.file.length();
        return x;
    }();
    return f;
}

std::shared_ptr<BenchUnlockWindow> unlockWindow()
{
    // Kept to the end of the run: the window must not outlive the
    // application object in static destruction.
    static auto* w = new std::shared_ptr<BenchUnlockWindow>(new BenchUnlockWindow);
    store::links().unlockWindow = *w;
    return *w;
}

// What start-up and the unlock window do with a data file (on a fresh
// state: the benchmarks empty the state outside the timing).
bool openAndUnlock(const fw::FolderItem& file)
{
    const QString text = fw::markUtf8(crypto::readDataFile(file));
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    return store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(kPassword));
}

// What every save does.
bool saveDataFile(const fw::FolderItem& file)
{
    store::state().ServiceDataChanged = true;
    const QByteArray text = store::buildServiceDataText(store::state().SaveCategoryFilter, kPassword).toUtf8();
    return !crypto::saveEncryptedDataFile(file, text, false, crypto::SaveGuard::DataFile).isEmpty();
}

void BM_OpenAndUnlock(benchmark::State& st)
{
    const Fixture& f = fixture();
    auto w = unlockWindow();
    for (auto _ : st) {
        st.PauseTiming();
        store::resetState();
        st.ResumeTiming();
        if (!openAndUnlock(f.file) || store::serviceCount() != kServices)
            st.SkipWithError("the file did not open");
    }
    st.counters["redraws"] = double(w->redraws) / double(st.iterations());
}

// The steps of the open, one at a time.
void BM_ReadAndDecipher(benchmark::State& st)
{
    const Fixture& f = fixture();
    for (auto _ : st)
        benchmark::DoNotOptimize(fw::markUtf8(crypto::readDataFile(f.file)));
}

void BM_SplitIntoPairs(benchmark::State& st)
{
    const QString text = fw::markUtf8(crypto::readDataFile(fixture().file));
    unlockWindow();
    for (auto _ : st)
        store::loadMasterNameValuePairs(text);
}

void BM_UnlockCoreBlock(benchmark::State& st)
{
    const QString text = fw::markUtf8(crypto::readDataFile(fixture().file));
    unlockWindow();
    const QByteArray key = crypto::hashMasterPassword(kPassword);
    for (auto _ : st) {
        st.PauseTiming();
        store::resetState();
        store::loadMasterNameValuePairs(text);
        store::loadServiceData(QString());
        st.ResumeTiming();
        if (!store::unlockCoreBlock(store::state().StoredCoreBlock, key))
            st.SkipWithError("the block did not open");
    }
}

void BM_Save(benchmark::State& st)
{
    const Fixture& f = fixture();
    fillTable();
    for (auto _ : st)
        if (!saveDataFile(f.file))
            st.SkipWithError("the save failed");
}

void BM_BuildDataText(benchmark::State& st)
{
    fillTable();
    for (auto _ : st)
        benchmark::DoNotOptimize(store::buildServiceDataText({}, kPassword));
}

BENCHMARK(BM_OpenAndUnlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlockCoreBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDataText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    // The tests' stand-ins for the windows the store sets, but the
    // program's own splash window, which the loader reaches as the program's
    // does.
    testenv::installFakeLinks();
    store::links().splash = store::splashForStore();

    const Fixture& f = fixture();
    store::resetState();
    if (!openAndUnlock(f.file) || store::serviceCount() != kServices) {
        std::fprintf(stderr, "bench_store: the generated file does not open\n");
        return 1;
    }
    const bool saved = saveDataFile(f.file);
    store::resetState();
    if (!saved || !openAndUnlock(f.file) || store::serviceCount() != kServices) {
        std::fprintf(stderr, "bench_store: the saved file does not open\n");
        return 1;
    }
    std::printf("%d services: data text %lld bytes, data file %lld bytes\n", kServices, (long long)f.textBytes,
                (long long)f.fileBytes);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
