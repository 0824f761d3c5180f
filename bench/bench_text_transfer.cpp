// The text imports and exports through their entry points and real files.
// Imports: an own tab-text of n lines (every other one newer than its held
// service, a tenth new) and a custom csv text of n lines (every name held,
// so each is numbered) into n held services: 10,000 whole, under 100 ms;
// the reading and merge alone for 10,000 and 100,000, whose cost must grow
// linearly. Reading alone: that csv text, a password manager's export
// with quoted notes over two lines, and 1 and 4 MB of quotes that do not
// pair up. Decoding alone: the manager's export as UTF-8, valid and with a
// stray byte. Exports: 10,000 services to each text format.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <malloc.h>

#include "framework/platform.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/fakes_core.h"
#include "support/service_records.h"
#include "transfer/service_merge.h"
#include "transfer/text_formats.h"
#include "transfer/text_transfers.h"
#include "transfer/transfer_state.h"

namespace {

class BenchHost : public transfer::TextTransferHost {
public:
    QString separatorRow() const override { return QStringLiteral(";"); }
    QList<transfer::FieldRow> fieldRows() const override { return rows; }
    transfer::ImportCounts& counts() override { return c; }
    void hideWindow() override {}

    QList<transfer::FieldRow> rows;
    transfer::ImportCounts c;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString pathOf(const char* name)
{
    return folder().filePath(QString::fromLatin1(name));
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

store::ServiceTable heldTable(long n)
{
    store::ServiceTable t;
    t.reserve(n);
    for (long i = 0; i < n; ++i)
        t.append(testenv::serviceRecord(QStringLiteral("Service %1").arg(i), QStringLiteral("Username/Password"),
                                        QStringLiteral("user%1").arg(i), QStringLiteral("pw%1").arg(i),
                                        QStringLiteral("notes\tof %1").arg(i), QStringLiteral("Category %1").arg(i % 8),
                                        QStringLiteral("Up/Low"), QStringLiteral("https://s%1.example").arg(i),
                                        QString::number(3800000000L), 1, QStringLiteral("3800000000")));
    return t;
}

QString qnText(long n)
{
    QString text = QStringLiteral("QN data 1-1-26\r\r");
    const long matched = n - n / 10;
    for (long i = 0; i < n; ++i) {
        const long id = i < matched ? i : n + i;
        const long time = 3800000000L + (i % 2 == 0 ? 100 : -100);
        text += QStringLiteral("Category %1\tService %2\tuser\tpw\tUsername/Password\thttps://x.example\t%3\tnote>two"
                               "\tUp/Low\t3\t3800000000\r")
                    .arg(i % 8)
                    .arg(id)
                    .arg(time);
    }
    return text;
}

QString csvText(long n)
{
    QString text;
    for (long i = 0; i < n; ++i)
        text += QStringLiteral("\"Service %1\";\"user%1\";\"p;w%1\";\"https://s%1.example\";\"Category %2\";\r")
                    .arg(i)
                    .arg(i % 8);
    return text;
}

void prepare(long n)
{
    store::resetState();
    store::initReservedCategoryNames();
    store::state().MasterPassword = QStringLiteral("master");
    store::state().PrefsFile = fw::FolderItem(pathOf("Prefs.txt"));
    for (long c = 0; c < 8; ++c)
        store::state().CategoryNameArray.append(QStringLiteral("Category %1").arg(c));
    store::state().Services = heldTable(n);
}

void runImport(benchmark::State& st, const QString& text, const std::function<void(BenchHost&)>& import)
{
    const long n = long(st.range(0));
    prepare(n);
    const store::ServiceTable held = store::state().Services;
    writeFile(pathOf("import.txt"), text);
    BenchHost host;
    host.rows = { { QStringLiteral("Name") },
                  { QStringLiteral("Username") },
                  { QStringLiteral("Password") },
                  { QStringLiteral("Web Address"), true, true },
                  { QStringLiteral("Category"), true, true } };
    for (auto _ : st) {
        st.PauseTiming();
        store::state().Services = held;
        transfer::state().ServiceChangeArray.clear();
        testenv::fakeFileChooser().answer(pathOf("import.txt"));
        st.ResumeTiming();
        import(host);
        if (host.c.NewCount + host.c.UpdatedCount == 0)
            st.SkipWithError("the import took nothing in");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

void BM_ImportQNText(benchmark::State& st)
{
    runImport(st, qnText(long(st.range(0))), [](BenchHost& h) { transfer::importAsQNText(h); });
}

// Reads `text` and merges its records into a copy of n held services, no
// file and no save; `expected` checks each merge's counts.
void runReadMerge(benchmark::State& st, transfer::TextFormat format, const QString& text,
                  const transfer::TextReadOptions& options, const transfer::MergeOptions& merge,
                  const std::function<bool(const transfer::MergeResult&)>& expected)
{
    const long n = long(st.range(0));
    prepare(n);
    const store::ServiceTable held = store::state().Services;
    for (auto _ : st) {
        st.PauseTiming();
        store::ServiceTable table = held;
        st.ResumeTiming();
        transfer::TextReadResult read = transfer::readTextRecords(format, text, options);
        transfer::IncomingServices in;
        in.count = read.RecordsCheckedCount;
        in.records = std::move(read.records);
        if (!expected(transfer::mergeServices(table, std::move(in), merge)))
            st.SkipWithError("unexpected counts");
        st.PauseTiming();
        table.clear();
        st.ResumeTiming();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

// The own tab-text's reading and merge alone.
void BM_ReadMergeQNText(benchmark::State& st)
{
    const long n = long(st.range(0));
    transfer::TextReadOptions options;
    options.importTime = QStringLiteral("3900000000");
    transfer::MergeOptions inFileOrder;
    inFileOrder.inFileOrder = true;
    runReadMerge(st, transfer::TextFormat::QNText, qnText(n), options, inFileOrder,
                 [n](const transfer::MergeResult& r) { return r.NewCount == n / 10; });
}

void BM_ImportCustomCsv(benchmark::State& st)
{
    runImport(st, csvText(long(st.range(0))), [](BenchHost& h) { transfer::importAsCustomText(h, false); });
}

// The custom csv text's reading and merge alone: at 100,000 the whole
// import would hold 200,000 services, past what the data file can hold, and
// be refused before its merge.
void BM_ReadMergeCustomCsv(benchmark::State& st)
{
    transfer::TextReadOptions options;
    options.importTime = QStringLiteral("3900000000");
    options.separatorRow = QStringLiteral(";");
    options.rows = { { QStringLiteral("Name") },
                     { QStringLiteral("Username") },
                     { QStringLiteral("Password") },
                     { QStringLiteral("Web Address"), true, true },
                     { QStringLiteral("Category"), true, true } };
    runReadMerge(st, transfer::TextFormat::CustomText, csvText(long(st.range(0))), options, {},
                 [](const transfer::MergeResult& r) { return r.NewCount + r.UpdatedCount > 0; });
}

// A password manager's export of n services: comma-separated, CR LF line
// ends, every field quoted, a doubled quote in each password and a note of
// two lines in every other record.
QString managerCsvText(long n)
{
    QString text = QStringLiteral("name,url,username,password,note\r\n");
    for (long i = 0; i < n; ++i)
        text += QStringLiteral("\"Service %1\",\"https://s%1.example/?a=1&b=2\",\"user%1\",\"p\"\"w,%1\",\"%2\"\r\n")
                    .arg(i)
                    .arg(i % 2 == 0 ? QStringLiteral("Line one\r\nline two") : QStringLiteral("one line"));
    return text;
}

// The custom reader alone over the two csv texts, no merge: the reading's
// own growth with n.
void runRead(benchmark::State& st, const QString& text, const QString& separator)
{
    transfer::TextReadOptions options;
    options.importTime = QStringLiteral("3900000000");
    options.separatorRow = separator;
    options.rows = { { QStringLiteral("Name") },
                     { QStringLiteral("Web Address"), true, true },
                     { QStringLiteral("Username") },
                     { QStringLiteral("Password") },
                     { QStringLiteral("Add To Notes"), true, true } };
    for (auto _ : st) {
        const transfer::TextReadResult read =
            transfer::readTextRecords(transfer::TextFormat::CustomText, text, options);
        benchmark::DoNotOptimize(read.records.data());
        if (read.RecordsCheckedCount < st.range(0))
            st.SkipWithError("the reading stopped early");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

void BM_ReadCustomCsv(benchmark::State& st)
{
    runRead(st, csvText(long(st.range(0))), QStringLiteral(";"));
}

void BM_ReadManagerCsv(benchmark::State& st)
{
    runRead(st, managerCsvText(long(st.range(0))), QStringLiteral(","));
}

// About `bytes` characters of comma-separated text made of quotes that do
// not pair up, in the shapes hand edits leave: quotes left open before a
// line whose fields are quoted, stray quotes in and beside fields, runs of
// quotes and blanks, lines of a lone quote.
QString quoteStormText(qsizetype bytes)
{
    static const QString shapes[] = {
        QStringLiteral("Mail,ann,pw1,\"call the desk\r\n"),
        QStringLiteral("Bank,bob,\"s3cret\",\"PIN \"1234\r\n"),
        QStringLiteral(",\"x\n"),
        QStringLiteral("\"\n"),
        QStringLiteral("a\"b,\" \" \" \",\"\"\"c\r"),
        QStringLiteral("\"one\ntwo\" x\n"),
    };
    QString text;
    text.reserve(bytes + 64);
    for (size_t i = 0; text.size() < bytes; i = (i * 7 + 3) % 6)
        text += shapes[i];
    return text;
}

// The quoted record cursor over such text, 1 and 4 MB (the readers stop
// at its first wrong line): the time grows with the size and no more.
void BM_ReadQuoteStorm(benchmark::State& st)
{
    const QString text = quoteStormText(qsizetype(st.range(0)) << 20);
    for (auto _ : st) {
        transfer::QuotedRecordCursor records(text, u',');
        QStringList fields;
        long n = 0;
        while (records.next(fields))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * text.size() * 2);
}

// The decoding of the manager's export of n services as UTF-8 bytes: valid,
// and with one byte that is not UTF-8 on its last line.
void runDecode(benchmark::State& st, bool strayByte)
{
    QByteArray bytes = managerCsvText(long(st.range(0))).toUtf8();
    bytes.replace("\"Service 1\"", "\"S\xC3\xA9rvice 1\"");
    if (strayByte)
        bytes.append("Caf\xE9,,u,p,\r\n");
    for (auto _ : st) {
        const transfer::ImportText text = transfer::decodeImportText(bytes, transfer::TextCharset::Windows1252);
        benchmark::DoNotOptimize(text.text.constData());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * bytes.size());
}

void BM_DecodeUtf8Csv(benchmark::State& st)
{
    runDecode(st, false);
}

void BM_DecodeUtf8CsvWithAStrayByte(benchmark::State& st)
{
    runDecode(st, true);
}

void runExport(benchmark::State& st, const std::function<void(BenchHost&)>& exporter)
{
    prepare(10000);
    BenchHost host;
    host.rows = { { QStringLiteral("Name") },
                  { QStringLiteral("Username") },
                  { QStringLiteral("Password") },
                  { QStringLiteral("Last Modified"), true, true },
                  { QStringLiteral("Notes"), true, true } };
    for (auto _ : st) {
        testenv::fakeFileChooser().answer(pathOf("export.txt"));
        exporter(host);
    }
    if (QFile(pathOf("export.txt")).size() < 10000)
        st.SkipWithError("the export wrote nothing");
}

void BM_ExportQNText(benchmark::State& st)
{
    runExport(st, [](BenchHost& h) { transfer::exportAsQNText(h); });
}

void BM_ExportPrintable(benchmark::State& st)
{
    runExport(st, [](BenchHost& h) { transfer::exportAsPrintableText(h); });
}

void BM_ExportPWText(benchmark::State& st)
{
    runExport(st, [](BenchHost& h) { transfer::exportAsPWText(h); });
}

void BM_ExportCustomText(benchmark::State& st)
{
    runExport(st, [](BenchHost& h) { transfer::exportAsCustomText(h); });
}

// With the data file's save, which the own tab-text import makes at its end
// (the data file's form holds up to 16 MB of compressed text: 100,000
// services do not fit, see BM_ReadMergeQNText for the growth).
BENCHMARK(BM_ImportQNText)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMergeQNText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCustomCsv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMergeCustomCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCustomCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManagerCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadQuoteStorm)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8Csv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8CsvWithAStrayByte)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportQNText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPrintable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPWText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCustomText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap keeps the pages it has touched and serves large blocks from
    // them: otherwise whether glibc gives memory back between iterations,
    // and so how many pages the next one faults in again, depends on the
    // order of earlier frees, and the same code measures twice as slow in
    // one run as in the next.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    qputenv("TZ", "UTC");
    QCoreApplication app(argc, argv);
    fw::installProductionCoreSeams(fw::platform());
    testenv::installCoreFakes();
    testenv::installFakeLinks();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
