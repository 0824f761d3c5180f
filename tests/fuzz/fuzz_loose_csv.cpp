// Fuzz target: hand-edited CSV files as the custom and titled imports read
// them. The bytes choose the services, how they are written (separator,
// quoting, line ends, a title row) and the one edit that damages them
// (loose_csv.h); the file is decoded and read as an import does. Every
// service must come in whole or span a line that the import's report names
// (where the reading stopped and after, the lines passed over, those whose
// quotes did not pair up, those of bytes outside UTF-8 or outside ASCII in
// a single-byte reading), no service may hold another's password without
// that other's lines named, and none may show it in its name, user name or
// web address at all. The file grows with the bytes read, so
// time and memory stay proportional to the input.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_checks.h"
#include "loose_csv.h"
#include "transfer/text_formats.h"

namespace {

bool within(const std::vector<std::pair<long, long>>& spans, long first, long last)
{
    for (const auto& [from, to] : spans)
        if (from <= last && to >= first)
            return true;
    return false;
}

bool within(const transfer::LineNumbers& lines, long first, long last)
{
    for (const long line : lines.first)
        if (line >= first && line <= last)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using transfer::TextFormat;
    loosecsv::ByteChoices choices { data, size };
    const loosecsv::LooseFile f = loosecsv::makeLooseFile(choices);
    const TextFormat format = f.titled ? TextFormat::TitledCustomText : TextFormat::CustomText;
    const transfer::ImportText text = transfer::decodeImportText(f.bytes, transfer::singleByteSetOf(format));
    fuzzcheck::require(text.nulLine == 0, "a CSV file with no NUL byte reads as text");
    transfer::TextReadOptions options;
    options.separatorRow = QString(f.separator);
    options.importTime = QStringLiteral("3900000000");
    options.rows = { { QStringLiteral("Name") },
                     { QStringLiteral("Username") },
                     { QStringLiteral("Password") },
                     { QStringLiteral("Web Address"), true, true },
                     { QStringLiteral("Add To Notes"), true, true } };
    const transfer::TextReadResult read = transfer::readTextRecords(format, text.text, options);
    fuzzcheck::require(read.refusal == transfer::TextReadResult::Refusal::None, "the title row is taken");
    std::vector<loosecsv::Stored> stored;
    for (const store::ServiceRecordClass& r : read.records)
        stored.push_back({ r.ServiceName, r.ServiceUsername, r.ServicePassword, r.ServiceWebAddress, r.ServiceNotes });
    // The lines the report names: the first of each kind.
    const auto named = [&](long first, long last) {
        return (read.stopLine > 0 && last >= read.stopLine) || within(read.quoteLines.first, first, last)
               || within(read.recordInFieldLines.first, first, last) || within(read.skippedLines, first, last)
               || within(read.endingLines, first, last) || within(text.strayByteLines, first, last)
               || within(text.outsideAsciiLines, first, last);
    };
    const bool anyNamed = read.stopLine > 0 || !read.quoteLines.empty() || !read.recordInFieldLines.empty()
                          || !read.skippedLines.empty() || !read.endingLines.empty() || !text.strayByteLines.empty()
                          || !text.outsideAsciiLines.empty();
    const QString fault = loosecsv::verdict(f, stored, named, anyNamed);
    if (!fault.isEmpty())
        std::fprintf(stderr, "%s (%s)\n%s\n", qPrintable(fault), loosecsv::damageName(f.damage),
                     f.bytes.toPercentEncoding(" ,;\"").constData());
    fuzzcheck::require(fault.isEmpty(), "every service comes in whole or is named by its lines");
    return 0;
}
