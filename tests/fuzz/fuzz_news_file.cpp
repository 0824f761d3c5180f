// Fuzz target: a news file as the maker's news script or "News.txt" gives
// it: the skipped prefix, Base64, both cipher layers, the framing, the digest
// line and the news block. Any input must read as good or not good, never
// crash, with no news longer than the inflated text can hold.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "crypto/compression.h"
#include "info/news_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const info::NewsFileReading reading = info::readNewsFile(text);
    if (!reading.isGood && !reading.newsText.isEmpty())
        return 1;
    if (reading.newsText.size() > crypto::kMaxFramedLength)
        return 1;

    // The field readers on the raw text: a value and what is left never
    // outgrow the text, and a miss leaves it whole.
    for (const QString& key : { QStringLiteral("xMD5Codex"), QStringLiteral("xNewsTextx") }) {
        QString rest = text;
        const QString line = info::getFieldFromString(key, rest);
        if (line.size() + rest.size() > text.size() || (rest.size() == text.size() && rest != text))
            return 1;
        rest = text;
        const QString block = info::getFieldWithTermFromString(key, rest);
        if (block.size() + rest.size() > text.size() || (rest.size() == text.size() && rest != text))
            return 1;
    }
    return 0;
}
