#include "store/data_size.h"

#include <QLocale>

#include <algorithm>

#include "crypto/compression.h"
#include "crypto/core_block.h"
#include "store/data_text_writer.h"

namespace store {

static_assert(kFramedTextLimit == crypto::kMaxFramedLength, "every text a save frames has the same limit");

namespace {

// The size of one service as the user knows it, for the messages.
constexpr qsizetype kUsualServiceBytes = 440;

QString megabytes(qsizetype bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// A count with its thousands marked, as the messages are English.
QString count(qsizetype n)
{
    return QLocale(QLocale::English).toString(qint64(n));
}

QString limitSentence()
{
    return QStringLiteral("A Quendrel data file holds at most 16 MB of service data, about ")
           + count(kFramedTextLimit / kUsualServiceBytes / 1000 * 1000)
           + QStringLiteral(" services of the usual size.");
}

QString needSentence(const QString& start, qsizetype bytes)
{
    return start + QStringLiteral(" need ") + megabytes(bytes)
           + QStringLiteral(" MB, more than the data file can hold.");
}

// The sizes a core text of `coreBytes` leaves at worst: the data text's
// block is no longer than the block's bound, whatever the notes hold.
SaveSize bounded(qsizetype coreBytes, qsizetype frameBytes)
{
    SaveSize size;
    size.coreBytes = coreBytes;
    size.dataBytes = frameBytes + crypto::coreBlockLengthBound(coreBytes);
    return size;
}

} // namespace

qsizetype coreTextSize(const ServiceTable& services)
{
    qsizetype size = coreTextHeadSize(services.count());
    for (long i = 0; i < services.count(); ++i)
        size += serviceRecordSize(services.at(i), i + 1);
    return size;
}

SaveSize sizeForSave(const ServiceTable& services)
{
    // What changes with no edit, the data text's window places, settings
    // and choice and the core text's use counts and last-use times, which
    // every use rewrites: room is kept for the widest of it, so that a table
    // let in stays savable.
    const qsizetype growth = dataTextGrowthWithoutEdits(services);
    const qsizetype frame = dataTextFrameSize() + growth;
    const qsizetype uses = coreTextGrowthWithoutEdits(services);
    // A bound from the texts' lengths settles almost every table, far from
    // the limit, without counting a byte.
    qsizetype core = coreTextHeadSize(services.count()) + uses;
    for (long i = 0; i < services.count(); ++i)
        core += serviceRecordSizeBound(services.at(i), i + 1);
    if (const SaveSize size = bounded(core, frame); size.fits())
        return size;
    // Then the core text counted: a table whose block, not compressed at
    // all, would still fit.
    if (const SaveSize size = bounded(coreTextSize(services) + uses, frame); size.fits())
        return size;
    // Near the limit only what the save builds tells, with every use count
    // and last-use time at its widest.
    SaveSize built = builtSaveSize(services, true);
    built.dataBytes += growth;
    return built;
}

DataTooLarge::DataTooLarge(qsizetype bytes)
    : crypto::CipherFailure(tooLargeReason(bytes).toStdString())
    , bytes_(bytes)
{
}

IntakeRoom roomForRefusedIntake(const SaveSize& after, const ServiceTable& held, long taken)
{
    IntakeRoom room;
    room.held = builtSaveSize(held, true);
    room.held.dataBytes += dataTextGrowthWithoutEdits(held);
    // Each text that grows leaves room for as many services as its growth
    // per service taken in allows; the first to fill up decides. A text
    // past the limit that the intake did not grow leaves none.
    long left = -1;
    const auto limitBy = [&](qsizetype heldBytes, qsizetype afterBytes) {
        const qsizetype growth = afterBytes - heldBytes;
        if (growth <= 0 && afterBytes <= kFramedTextLimit)
            return;
        const long by =
            growth <= 0 || taken <= 0 ? 0 : long(std::max<qsizetype>(kFramedTextLimit - heldBytes, 0) * taken / growth);
        left = left < 0 ? by : std::min(left, by);
    };
    limitBy(room.held.coreBytes, after.coreBytes);
    limitBy(room.held.dataBytes, after.dataBytes);
    room.servicesLeft = std::max(left, 0L);
    return room;
}

QString noRoomMessage(const IntakeRoom& room)
{
    const QChar cr(13);
    return QStringLiteral("These services cannot be imported: the data file would grow past its limit.") + cr + cr
           + limitSentence() + QStringLiteral(" Yours holds ") + megabytes(room.held.largest())
           + QStringLiteral(" MB and could still take about ") + count(room.servicesLeft)
           + QStringLiteral(" services like the ones in this file.") + cr + cr
           + QStringLiteral("Nothing was imported; your services and your data file are as they were.");
}

QString dataFileFullMessage(qsizetype bytes)
{
    const QChar cr(13);
    return needSentence(QStringLiteral("Your services could not be saved: they"), bytes) + cr + cr + limitSentence()
           + cr + cr
           + QStringLiteral("The data file holds your last save. Remove services or shorten long notes, then "
                            "save again.");
}

QString tooLargeReason(qsizetype bytes)
{
    return needSentence(QStringLiteral("The services"), bytes) + u' ' + limitSentence();
}

} // namespace store
