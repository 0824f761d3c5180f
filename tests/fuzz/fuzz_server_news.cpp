// Fuzz target: the central server's news text turned into a news file. Any
// text must give a file that the news reading accepts and that carries the
// text back, up to the first place where the text itself holds the news
// block's terminator.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "info/news_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString news = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const info::NewsFileReading reading = info::readNewsFile(info::makeNewsFile(news, 3880000000));
    const qsizetype end = news.indexOf(QStringLiteral("xNewsTextxEndx\r"), 0, Qt::CaseInsensitive);
    const QString expected = end < 0 ? news : news.left(end);
    fuzzcheck::require(reading.isGood && reading.newsText == expected, "the server's news reads back");
    return 0;
}
