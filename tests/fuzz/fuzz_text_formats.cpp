// Fuzz target: the readers of the field formats of the text imports. The
// first byte chooses the format and the separator, the rest is the file's
// bytes, decoded as an import is (UTF-8, UTF-16 by its mark or its NUL
// bytes, or the format's single-byte set). Any input must give a result, never a
// crash, in time and memory proportional to its size: no more records than
// lines, no record field longer than the text. What any reader took,
// written by each writer that has a reader (own tab-text, PasswordWallet,
// custom text), reads back whole; a record written and read again is the
// same record, and the text written again the same text.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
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
    const TextFormat format = formats[data[0] % 6];
    const transfer::ImportText decoded = transfer::decodeImportText(bytes, transfer::singleByteSetOf(format));
    const QString& text = decoded.text;
    using transfer::TextCharset;
    const bool utf16 = decoded.charset == TextCharset::Utf16LE || decoded.charset == TextCharset::Utf16BE;
    const bool singleByte = decoded.charset == TextCharset::MacRoman || decoded.charset == TextCharset::Windows1252;
    require(text.size() <= bytes.size(), "no more characters than bytes");
    require(!utf16 || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'),
            "UTF-16 only with its mark or NUL bytes");
    require(decoded.strayByteLines.count <= bytes.size() && decoded.strayByteLines.first.size() <= 10,
            "no more lines of stray bytes than bytes, ten named");
    require(decoded.strayByteLines.empty() || !singleByte, "stray bytes only in a UTF-8 or UTF-16 file");
    require(decoded.outsideAsciiLines.empty() || singleByte
                || (decoded.charset == TextCharset::Utf8 && !decoded.strayByteLines.empty()
                    && !bytes.startsWith("\xEF\xBB\xBF")),
            "lines outside ASCII only where the set was guessed");
    require(decoded.oddByteLine == 0 || utf16, "a byte without its pair only in UTF-16");
    require((decoded.nulLine > 0) == text.contains(QChar(0)), "the line of a NUL character is named");
    const transfer::TextReadResult read = transfer::readTextRecords(format, text, options);
    require(qsizetype(read.records.size()) <= text.size() + 1, "no more records than lines");
    require(read.recordLines.size() == read.records.size(), "a line for every record");
    for (size_t i = 0; i < read.recordLines.size(); ++i)
        require(read.recordLines[i] >= 1 && read.recordLines[i] <= text.size() + 1
                    && (i == 0 || read.recordLines[i] > read.recordLines[i - 1]),
                "records on rising lines within the text");
    require(read.skippedLines.count <= text.size() + 1, "no more skipped lines than lines");
    for (const store::ServiceRecordClass& r : read.records)
        require(r.ServiceName.size() <= text.size() && r.ServiceNotes.size() <= text.size() + 1,
                "no field longer than the text");
    require(read.stopLine <= text.size() + 1, "a stop within the text");
    for (const transfer::LineSpans* spans : { &read.quoteLines, &read.recordInFieldLines }) {
        long after = 0;
        for (const auto& [first, last] : spans->first) {
            require(first > after && first <= last && last <= text.size() + 1,
                    "lines of records to check rising within the text");
            after = last;
        }
    }

    // The import refuses a file that holds a NUL character before any
    // reader sees it, so only the others are written again.
    if (read.refusal != transfer::TextReadResult::Refusal::None || decoded.nulLine > 0)
        return 0;
    // What was read, written by each writer that has a reader and read by
    // that reader: the writers keep each value as a stored service holds it
    // (a name without control characters, every value on one line, notes
    // line breaks in the format's mark), so the first writing may differ
    // from what was read; from then on a record written and read again is
    // the same record, and the file written again the same file.
    transfer::TextReadOptions back = options;
    back.separatorRow = QStringLiteral("<tab>");
    back.rows = { { "Name" },
                  { "Username" },
                  { "Password" },
                  { "Web Address", true, true },
                  { "Category", true, true },
                  { "Type", true, true },
                  { "Notes", true, true } };
    const struct {
        TextFormat format;
        std::function<QString(const std::vector<const store::ServiceRecordClass*>&)> write;
    } writers[] = {
        { TextFormat::QNText,
          [](const auto& s) { return transfer::writeQNText(QStringLiteral("Thursday, December 17, 2026"), s); } },
        { TextFormat::PWText, transfer::writePWText },
        { TextFormat::CustomText, [&back](const auto& s) { return transfer::writeCustomText(back.rows, s); } },
    };
    const auto pointers = [](const std::vector<store::ServiceRecordClass>& records) {
        std::vector<const store::ServiceRecordClass*> out;
        for (const store::ServiceRecordClass& r : records)
            out.push_back(&r);
        return out;
    };
    for (const auto& w : writers) {
        const QString written = w.write(pointers(read.records));
        const transfer::TextReadResult again = transfer::readTextRecords(w.format, written, back);
        require(again.refusal == transfer::TextReadResult::Refusal::None && again.records.size() == read.records.size()
                    && again.stopLine == 0,
                "a text written again is read whole");
        const QString second = w.write(pointers(again.records));
        const transfer::TextReadResult third = transfer::readTextRecords(w.format, second, back);
        require(third.records == again.records, "a record written and read again is the same record");
        require(w.write(pointers(third.records)) == second, "a text written, read and written again is the same");
    }
    return 0;
}
