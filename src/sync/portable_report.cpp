/*
 * Builds the title and message shown after a merge, turning the six merge counters into labelled
 * lines below two fixed sentences.
 */
#include "sync/portable_report.h"

#include "framework/text/numbers.h"

namespace portable {

QString synchronizationReportTitle()
{
    return QStringLiteral("Synchronization Complete");
}

QString synchronizationReportMessage(const PortableMergeCounters& c)
{
    const QChar cr(13);
    // Makes one line from a label and a count. An int32_t converts to double exactly, so no count
    // is rounded on its way through fw::format; labels must stay within Latin-1.
    const auto counted = [&](const char* label, int32_t n) {
        return QString::fromLatin1(label) + fw::format(double(n), u"#") + cr;
    };
    return QStringLiteral("The portable and desktop versions of Quendrel have been synchronized.") + cr + cr
           + QStringLiteral("The following changes have been made:") + cr + cr
           + counted("Portable services added: ", c.portableAdded)
           + counted("Portable services updated: ", c.portableUpdated)
           + counted("Portable services deleted: ", c.portableDeleted)
           + counted("Desktop services added: ", c.desktopAdded)
           + counted("Desktop services updated: ", c.desktopUpdated)
           + counted("Desktop services deleted: ", c.desktopDeleted);
}

} // namespace portable
