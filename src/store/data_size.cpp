#include "store/data_size.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

#include "crypto/compression.h"
#include "framework/text/text.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"

namespace store {

static_assert(kCoreTextLimit == crypto::kMaxFramedLength, "the core text is framed like every enciphered text");

namespace {

namespace t = fw::text;

bool hasName(const ServiceRecordClass& r)
{
    return !t::trim(r.ServiceName).isEmpty();
}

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
           + count(kCoreTextLimit / kUsualServiceBytes / 1000 * 1000) + QStringLiteral(" services of the usual size.");
}

// What merging `incoming` can add at most, looking up the held names: a
// service that replaces held ones grows each of them by no more than the
// difference of sizes.
qsizetype boundedGrowth(const ServiceTable& held, const std::vector<ServiceRecordClass>& incoming)
{
    struct Held {
        long rows = 0;
        qsizetype smallest = 0;
        qsizetype largestIncoming = -1;
    };
    QHash<QString, Held> names;
    names.reserve(qsizetype(held.count()));
    for (long i = 0; i < held.count(); ++i) {
        const ServiceRecordClass& r = held.at(i);
        const qsizetype size = serviceRecordSize(r, i + 1);
        Held& h = names[t::toCaseFolded(r.ServiceName)];
        h.smallest = h.rows == 0 ? size : std::min(h.smallest, size);
        ++h.rows;
    }
    // A held record keeps its position, so its index has at most as many
    // digits as the last one's.
    const long heldIndex = std::max<long>(held.count(), 1);
    long appended = 0;
    qsizetype growth = 0;
    for (const ServiceRecordClass& r : incoming) {
        if (!hasName(r))
            continue;
        const auto found = names.find(t::toCaseFolded(r.ServiceName));
        if (found == names.end()) {
            ++appended;
            growth += serviceRecordSize(r, held.count() + appended);
            continue;
        }
        found->largestIncoming = std::max(found->largestIncoming, serviceRecordSize(r, heldIndex));
    }
    for (const Held& h : names)
        if (h.largestIncoming > h.smallest)
            growth += qsizetype(h.rows) * (h.largestIncoming - h.smallest);
    return growth + coreTextHeadSize(held.count() + appended) - coreTextHeadSize(held.count());
}

// The room as if every named incoming service were added after the held
// ones, each record sized by `size` (exact or a bound).
template <class Size>
IntakeRoom roomAsAdded(const ServiceTable& held, const std::vector<ServiceRecordClass>& incoming, Size size)
{
    IntakeRoom room;
    long added = 0;
    qsizetype asAdded = 0;
    for (const ServiceRecordClass& r : incoming) {
        if (!hasName(r))
            continue;
        ++added;
        asAdded += size(r, held.count() + added);
    }
    room.heldBytes = coreTextHeadSize(held.count());
    for (long i = 0; i < held.count(); ++i)
        room.heldBytes += size(held.at(i), i + 1);
    room.addedBytes = asAdded + coreTextHeadSize(held.count() + added) - coreTextHeadSize(held.count());
    const qsizetype average = added > 0 ? std::max<qsizetype>(asAdded / added, 1) : kUsualServiceBytes;
    room.servicesLeft = long(std::max<qsizetype>(kCoreTextLimit - room.heldBytes, 0) / average);
    return room;
}

} // namespace

qsizetype coreTextSize(const ServiceTable& services)
{
    qsizetype size = coreTextHeadSize(services.count());
    for (long i = 0; i < services.count(); ++i)
        size += serviceRecordSize(services.at(i), i + 1);
    return size;
}

IntakeRoom roomForIntake(const ServiceTable& held, const std::vector<ServiceRecordClass>& incoming)
{
    // A bound from the texts' lengths settles almost every import, far from
    // the limit, without counting a byte.
    if (IntakeRoom bound = roomAsAdded(held, incoming, serviceRecordSizeBound); bound.fits())
        return bound;
    // Then exactly, as if every incoming service were added: almost every
    // import fits so, and no name needs looking up.
    IntakeRoom room = roomAsAdded(held, incoming, serviceRecordSize);
    if (!room.fits())
        room.addedBytes = boundedGrowth(held, incoming);
    return room;
}

QString noRoomMessage(const IntakeRoom& room)
{
    const QChar cr(13);
    return QStringLiteral("These services cannot be imported: the data file would grow past its limit.") + cr + cr
           + limitSentence() + QStringLiteral(" Yours holds ") + megabytes(room.heldBytes)
           + QStringLiteral(" MB and could still take about ") + count(room.servicesLeft)
           + QStringLiteral(" services like the ones in this file.") + cr + cr
           + QStringLiteral("Nothing was imported; your services and your data file are as they were.");
}

QString dataFileFullMessage(qsizetype coreBytes)
{
    const QChar cr(13);
    return QStringLiteral("Your services could not be saved: they need ") + megabytes(coreBytes)
           + QStringLiteral(" MB, more than the data file can hold.") + cr + cr + limitSentence() + cr + cr
           + QStringLiteral("The data file holds your last save. Remove services or shorten long notes, then "
                            "save again.");
}

} // namespace store
