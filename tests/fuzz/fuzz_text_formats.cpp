// Fuzz target: the readers of the field formats of the text imports. The
// first byte chooses the format and the separator, the rest is the file's
// bytes, decoded as an import is. Any input must give a result, never a
// crash, in time and memory proportional to its size: no more records than
// lines, no record field longer than the text.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "transfer/text_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using transfer::TextFormat;
    const TextFormat formats[] = { TextFormat::QNText,        TextFormat::PWText, TextFormat::CustomText,
                                   TextFormat::PasswordDepot, TextFormat::WCText, TextFormat::TitledCustomText };
    const char* separators[] = { ";", ",", "<tab>", "|" };
    transfer::TextReadOptions options;
    options.separatorRow = QString::fromLatin1(separators[(data[0] / 6) % 4]);
    options.importTime = QStringLiteral("3900000000");
    options.rows = { { "Name" },
                     { "Username" },
                     { "Password" },
                     { "Category", true, true },
                     { "Add To Notes", true, true },
                     { "Last Modified", true, true },
                     { "Blank", true, true },
                     { "Type", true, (data[0] & 0x80) != 0 } };
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = transfer::decodeImportText(bytes);
    const transfer::TextReadResult read = transfer::readTextRecords(formats[data[0] % 6], text, options);
    if (qsizetype(read.records.size()) > text.size() + 1)
        return 1;
    for (const store::ServiceRecordClass& r : read.records)
        if (r.ServiceName.size() > text.size() || r.ServiceNotes.size() > text.size() + 1)
            return 1;
    return 0;
}
