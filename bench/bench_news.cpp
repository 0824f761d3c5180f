// Reading news files: a usual one (a few hundred characters of news), a
// large one (1 MB of news), and 4 MB of bytes that are no news file at all,
// as a hostile news host could send. The cost should grow with the input
// and stay in milliseconds for the large cases.
#include <benchmark/benchmark.h>

#include <QString>

#include "info/news_file.h"

namespace {

// Letters that do not compress, so the file is as large as its news.
QString varied(qsizetype size)
{
    QString text;
    text.reserve(size);
    for (uint32_t x = 7; text.size() < size; x = x * 1103515245u + 12345u)
        text += QChar('a' + (x >> 16) % 26);
    return text;
}

void BM_ReadNewsFile(benchmark::State& state)
{
    const QString file = info::makeNewsFile(varied(state.range(0)), 3880000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(info::readNewsFile(file));
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}
BENCHMARK(BM_ReadNewsFile)->Arg(400)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_RejectJunk(benchmark::State& state)
{
    const QString junk = varied(4 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(info::readNewsFile(junk));
    state.SetBytesProcessed(int64_t(state.iterations()) * junk.size());
}
BENCHMARK(BM_RejectJunk)->Unit(benchmark::kMillisecond);

void BM_ConvertServerNews(benchmark::State& state)
{
    const QString news = varied(400);
    for (auto _ : state)
        benchmark::DoNotOptimize(info::makeNewsFile(news, 3880000000));
}
BENCHMARK(BM_ConvertServerNews)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
