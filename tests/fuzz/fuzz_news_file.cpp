// Fuzz target: a news file as the maker's news script or "News.txt" gives
// it: the skipped prefix, Base64, both cipher layers, the framing, the digest
// line and the news block. Any input must read as good or not good, never
// crash, with no news longer than the inflated text can hold; good news,
// written again by the program's news-file writer, reads back the same.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/compression.h"
#include "fuzz_checks.h"
#include "info/news_file.h"

using fuzzcheck::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const info::NewsFileReading reading = info::readNewsFile(text);
    require(reading.isGood || reading.newsText.isEmpty(), "news only from a good file");
    require(reading.newsText.size() <= crypto::kMaxFramedLength, "no news longer than a framed text");
    if (reading.isGood) {
        const info::NewsFileReading again = info::readNewsFile(info::makeNewsFile(reading.newsText, 3880000000));
        require(again.isGood && again.newsText == reading.newsText, "good news written again reads back the same");
    }

    // The field readers on the raw text: a value and what is left never
    // outgrow the text, and a miss leaves it whole.
    for (const QString& key : { QStringLiteral("xMD5Codex"), QStringLiteral("xNewsTextx") }) {
        QString rest = text;
        const QString line = info::getFieldFromString(key, rest);
        require(line.size() + rest.size() <= text.size() && (rest.size() != text.size() || rest == text),
                "a field line and the rest within the text");
        rest = text;
        const QString block = info::getFieldWithTermFromString(key, rest);
        require(block.size() + rest.size() <= text.size() && (rest.size() != text.size() || rest == text),
                "a field block and the rest within the text");
    }
    return 0;
}
