// Fuzz target: the readers of the field formats of the text imports. The
// first byte chooses the format and the separator, the rest is the file's
// bytes, decoded as an import is. Any input must give a result, never a
// crash, in time and memory proportional to its size: no more records than
// lines, no record field longer than the text. What the own tab-text reader
// took, written by the own tab-text writer, reads back whole, and writes
// again as the same file.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "transfer/text_formats.h"

using fuzzcheck::require;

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
    const TextFormat format = formats[data[0] % 6];
    const transfer::TextReadResult read = transfer::readTextRecords(format, text, options);
    require(qsizetype(read.records.size()) <= text.size() + 1, "no more records than lines");
    for (const store::ServiceRecordClass& r : read.records)
        require(r.ServiceName.size() <= text.size() && r.ServiceNotes.size() <= text.size() + 1,
                "no field longer than the text");

    // The import refuses a file that holds a NUL byte before any reader
    // sees it, so only the others are written again.
    if (format != TextFormat::QNText || read.refusal != transfer::TextReadResult::Refusal::None || bytes.contains('\0'))
        return 0;
    // The writer keeps each value as a stored service holds it (a name
    // without control characters, every value on one line), so the first
    // writing may differ from what was read; from then on a file written,
    // read and written again is the same file.
    const auto writeAgain = [](const std::vector<store::ServiceRecordClass>& records) {
        std::vector<const store::ServiceRecordClass*> taken;
        for (const store::ServiceRecordClass& r : records)
            taken.push_back(&r);
        return transfer::writeQNText(QStringLiteral("Thursday, December 17, 2026"), taken);
    };
    const QString written = writeAgain(read.records);
    const transfer::TextReadResult again = transfer::readTextRecords(TextFormat::QNText, written, options);
    require(again.refusal == transfer::TextReadResult::Refusal::None && again.records.size() == read.records.size(),
            "own tab-text written again is read whole");
    require(writeAgain(again.records) == written, "own tab-text written, read and written again is the same");
    return 0;
}
