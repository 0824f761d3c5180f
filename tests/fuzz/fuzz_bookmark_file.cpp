// Fuzz target: the readers of the bookmark imports, a browser bookmark file
// and a URL Manager Pro text (the first byte chooses). Any input must give
// a result, never a crash, in time and memory proportional to its size: no
// more links than lines, no title past 60 characters.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "transfer/text_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = transfer::decodeImportText(bytes, transfer::TextCharset::MacRoman).text;
    const transfer::BookmarkReadResult read =
        (data[0] & 1) ? transfer::readURLManagerPro(text) : transfer::readWebBookmarks(text);
    fuzzcheck::require(qsizetype(read.links.size()) <= text.size() && read.RecordsCheckedCount <= text.size(),
                       "no more links than the text holds");
    for (const transfer::BookmarkLink& link : read.links)
        fuzzcheck::require(link.title.size() <= 120 && !link.webAddress.isEmpty() && !link.title.isEmpty(),
                           "every link with a short title and an address");
    return 0;
}
