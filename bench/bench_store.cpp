// Opening and saving a data file of 1,000, 10,000 and 30,000 services
// (about 40 bytes of notes each, 8 categories) through the store: read and
// decipher the file, split it into the settings dictionary, apply it, unlock
// the core block; and the save (data text, core block, container, file). The
// program's own yield and a real progress bar in a shown window are in
// place, as in an unlock. Each runs beside its floor, the raw work any
// reader or writer of the file must do, so that a loaded machine does not
// move the verdict: an open within 2x the raw floor (BM_FloorOpen: raw
// OpenSSL and zlib calls into views of the pairs, bench/raw_floor.h) at
// every size, a save within 2x the floor's write at zlib's default level.
// BM_FloorRead is the same read through the program's cipher kit, making
// a text of each value. The save ends with the flush of its folder,
// measured alone as well: it costs one system call.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>
#include <QTemporaryDir>

#include <QFile>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "crypto/core_block.h"
#include "raw_floor.h"
#include "crypto/data_file_cipher.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/kit/zcompression.h"
#include "framework/files/atomic_replace.h"
#include "framework/loop/yield.h"
#include "framework/platform.h"
#include "framework/time/clock.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/repaint.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/store_links.h"
#include "support/fake_links.h"

namespace {

constexpr int kServices = 10000;
// 30,000 such services come near the largest data text the format frames
// (16 MiB before compression): 100,000 of them cannot be saved at all.
constexpr int kSizes[] = { 1000, 10000, 30000 };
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

void fillTable(int services = kServices)
{
    using store::state;
    store::resetState();
    store::StoreState& s = state();
    static const char* const categories[] = {
        "Work", "Home", "Bank", "Shops", "Travel", "Bookmark", "Unsorted", "Games"
    };
    for (int i = 1; i <= services; ++i) {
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

// The data file of a table of `services`, made once per size.
Fixture& fixture(int services = kServices)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& f = made[services];
    if (!f) {
        f = std::make_unique<Fixture>();
        f->file = fw::FolderItem(f->dir.filePath(QStringLiteral("Prefs.txt")));
        fillTable(services);
        const QByteArray text = store::buildServiceDataText({}, kPassword).toUtf8();
        f->textBytes = text.size();
        store::saveEncryptedDataFile(f->file, text, false, store::SaveGuard::DataFile);
        f->fileBytes = f->file.length();
    }
    return *f;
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
    store::loadMasterNameValuePairsUtf8(store::readDataFile(file));
    store::loadServiceData(QString());
    return store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(kPassword));
}

// What every save does.
bool saveDataFile(const fw::FolderItem& file)
{
    store::state().ServiceDataChanged = true;
    const QByteArray text = store::buildServiceDataText(store::state().SaveCategoryFilter, kPassword).toUtf8();
    return !store::saveEncryptedDataFile(file, text, false, store::SaveGuard::DataFile).isEmpty();
}

void BM_OpenAndUnlock(benchmark::State& st)
{
    const int services = int(st.range(0));
    const Fixture& f = fixture(services);
    auto w = unlockWindow();
    w->redraws = 0;
    for (auto _ : st) {
        st.PauseTiming();
        store::resetState();
        st.ResumeTiming();
        if (!openAndUnlock(f.file) || store::serviceCount() != services)
            st.SkipWithError("the file did not open");
    }
    st.counters["redraws"] = double(w->redraws) / double(st.iterations());
}

// The floor of an open: what any reader of the file must do, without the
// program's steps around it. Read the file, undo the Base64, decipher and
// inflate the outer layer, find the core block in its bytes, undo its
// Base64, decipher and inflate it, and split it into its values as texts.
qsizetype floorRead(const fw::FolderItem& file)
{
    const auto open = [](kit::BlockCipher& cipher, const QByteArray& base64) {
        QByteArray plain = cipher.decryptAll(kit::base64Decode(base64));
        plain.chop(31);
        kit::ZCompression z;
        const qint64 size = qint64(quint8(plain[0])) | qint64(quint8(plain[1])) << 8 | qint64(quint8(plain[2])) << 16;
        return z.decompressBytes(QByteArrayView(plain).sliced(3), size);
    };
    bool ok = false;
    const QByteArray stored = file.readAll(&ok);
    kit::AesEcb outerCipher(crypto::dataFileKey());
    const QByteArray outer = open(outerCipher, stored);
    const QByteArray marker = "xCoreVaultx ";
    const qsizetype from = outer.indexOf(marker) + marker.size();
    const QByteArray block = outer.mid(from, outer.indexOf('\r', from) - from);
    kit::AesEcb coreCipher(crypto::hashMasterPassword(kPassword));
    const QByteArray core = open(coreCipher, block);

    std::vector<QString> values;
    values.reserve(size_t(core.count('\r')) + 1);
    for (qsizetype at = 0; at < core.size();) {
        qsizetype end = core.indexOf('\r', at);
        if (end < 0)
            end = core.size();
        const qsizetype blank = core.indexOf(' ', at);
        if (blank >= 0 && blank < end)
            values.push_back(QString::fromUtf8(core.constData() + blank + 1, end - blank - 1));
        at = end + 1;
    }
    return qsizetype(values.size());
}

// The raw floor of an open (bench/raw_floor.h): the file read, deciphered
// and cut into views of its pairs in raw OpenSSL and zlib calls, the same
// work that bench/store_floor measures as a whole process.
void BM_FloorOpen(benchmark::State& st)
{
    const int services = int(st.range(0));
    const Fixture& f = fixture(services);
    const QByteArray path = f.file.path().toLocal8Bit();
    const std::string password = kPassword.toStdString();
    for (auto _ : st) {
        rawfloor::Buffer stored;
        rawfloor::Opened opened;
        if (!rawfloor::readFile(path.constData(), stored) || !rawfloor::open(stored, password, opened)
            || opened.pairs.size() < size_t(services) * 11)
            st.SkipWithError("the floor did not open the file");
    }
}

void BM_FloorRead(benchmark::State& st)
{
    const int services = int(st.range(0));
    const Fixture& f = fixture(services);
    for (auto _ : st)
        if (floorRead(f.file) < qsizetype(services) * 11)
            st.SkipWithError("the floor did not read the values");
}

// The floor of a save at zlib's default level: build the core text from
// the table in UTF-8, compress, encipher and Base64 it, the same for the
// outer text around it, write the file and put it in place.
bool floorWrite(const QString& path)
{
    const auto seal = [](kit::BlockCipher& cipher, const QByteArray& text) {
        kit::ZCompression z;
        QByteArray plain;
        const qsizetype n = text.size();
        plain += char(n & 0xff);
        plain += char((n >> 8) & 0xff);
        plain += char((n >> 16) & 0xff);
        plain += z.compressBytes(text);
        plain += QByteArray(31, '\r');
        return kit::base64Encode(cipher.encryptAll(plain));
    };
    QByteArray core;
    core.reserve(qsizetype(store::serviceCount()) * 400);
    long n = 0;
    const auto line = [&](const char* prefix, long i, const QString& v) {
        core += prefix;
        core += QByteArray::number(qlonglong(i));
        core += "x ";
        core += v.toUtf8();
        core += '\r';
    };
    for (const store::ServiceRecordClass& r : store::state().Services) {
        ++n;
        line("xServiceName", n, r.ServiceName);
        line("xServiceTypeArray", n, r.ServiceType);
        line("xServiceUsername", n, r.ServiceUsername);
        line("xServicePassword", n, r.ServicePassword);
        line("xServiceNotes", n, r.ServiceNotes);
        line("xServiceCategoryArray", n, r.ServiceCategory);
        line("xServiceSubCategory", n, r.ServiceSubCategory);
        line("xServiceWebAddressArray", n, r.ServiceWebAddress);
        line("xServiceUpdateTimeArray", n, r.ServiceUpdateTime);
        line("xServiceUseCount", n, QString::number(r.ServiceUseCount));
        line("xServiceLastUseTime", n, r.ServiceLastUseTime);
    }
    kit::AesEcb coreCipher(crypto::hashMasterPassword(kPassword));
    const QByteArray outer = "xVersionx 2.0\rxCoreVaultx " + seal(coreCipher, core) + "\rxSkinNamex \r";
    kit::AesEcb outerCipher(crypto::dataFileKey());
    const QByteArray content = seal(outerCipher, outer) + '\r';
    QFile out(path + QStringLiteral(".new"));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.flush())
        return false;
    out.close();
    return std::rename(qPrintable(path + QStringLiteral(".new")), qPrintable(path)) == 0;
}

// A small file written beside `path` and renamed over it.
bool floorWriteSmall(const QString& path)
{
    QFile out(path + QStringLiteral(".new"));
    if (!out.open(QIODevice::WriteOnly) || out.write("small") != 5 || !out.flush())
        return false;
    out.close();
    return std::rename(qPrintable(path + QStringLiteral(".new")), qPrintable(path)) == 0;
}

void BM_FloorWrite(benchmark::State& st)
{
    const int services = int(st.range(0));
    const Fixture& f = fixture(services);
    fillTable(services);
    const QString path = f.dir.filePath(QStringLiteral("Floor.txt"));
    for (auto _ : st)
        if (!floorWrite(path))
            st.SkipWithError("the floor did not write");
}

// The steps of the open, one at a time.
void BM_ReadAndDecipher(benchmark::State& st)
{
    const Fixture& f = fixture();
    for (auto _ : st)
        benchmark::DoNotOptimize(store::readDataFile(f.file));
}

void BM_SplitIntoPairs(benchmark::State& st)
{
    const QByteArray text = store::readDataFile(fixture().file);
    unlockWindow();
    for (auto _ : st)
        store::loadMasterNameValuePairsUtf8(text);
}

void BM_UnlockCoreBlock(benchmark::State& st)
{
    const QByteArray text = store::readDataFile(fixture().file);
    unlockWindow();
    const QByteArray key = crypto::hashMasterPassword(kPassword);
    for (auto _ : st) {
        st.PauseTiming();
        store::resetState();
        store::loadMasterNameValuePairsUtf8(text);
        store::loadServiceData(QString());
        st.ResumeTiming();
        if (!store::unlockCoreBlock(store::state().StoredCoreBlock, key))
            st.SkipWithError("the block did not open");
    }
}

void BM_Save(benchmark::State& st)
{
    const int services = int(st.range(0));
    const Fixture& f = fixture(services);
    fillTable(services);
    for (auto _ : st)
        if (!saveDataFile(f.file))
            st.SkipWithError("the save failed");
}

// The last step of every save on its own: the flush of the folder after a
// rename in it, so that the new name outlasts a power loss.
void BM_FolderFlushAfterRename(benchmark::State& st)
{
    const Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("Flushed.txt"));
    const QString folder = f.dir.path();
    for (auto _ : st) {
        st.PauseTiming();
        const bool renamed = floorWriteSmall(path);
        st.ResumeTiming();
        if (!renamed || !fw::flushFolder(folder))
            st.SkipWithError("the folder was not flushed");
    }
}

void BM_BuildDataText(benchmark::State& st)
{
    fillTable();
    for (auto _ : st)
        benchmark::DoNotOptimize(store::buildServiceDataText({}, kPassword));
}

// Each path beside its floor, at each size, in the same run.
void sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : kSizes)
        b->Arg(n);
}
BENCHMARK(BM_OpenAndUnlock)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorOpen)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRead)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWrite)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlockCoreBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderFlushAfterRename)->Unit(benchmark::kMillisecond);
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
