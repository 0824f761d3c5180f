/*
 * Records the outcome of an import in three places: the log stream, the monitor and the change
 * report window. takeChangeLines stores a merge's lines in the shared ServiceChangeArray, and
 * logImportedServices and showImportedServices later read them from there, so it has to run before
 * either. The counts and reading notes come in as arguments instead. Both reporting functions
 * catch their own exceptions, while writeLogEntry lets them through.
 */
#include "transfer/activity_log.h"

#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "transfer/job_lookup.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace transfer {

void writeLogEntry(const QString& text)
{
    fw::BinaryStream* stream = state().DistributionLogStream.get();
    // With no open stream the entry still reaches the monitor below.
    if (stream && stream->isOpen()) {
        stream->write((text + store::state().MessageLineEnd).toUtf8());
        stream->flush();
    }
    links().shell->writeMonitorMessage(false, text);
}

void takeChangeLines(const MergeResult& merge)
{
    fw::Array<QString>& lines = state().ServiceChangeArray;
    // Without the clear, lines of an earlier merge would show up again in the next log entry and
    // report.
    lines.clear();
    for (const QString& line : merge.changeLines)
        lines.append(line);
}

QString withReadingNotes(const QString& message, const QStringList& notes)
{
    if (notes.isEmpty())
        return message;
    // The first CR ends the message and the second makes the empty line: "Done" with notes "a" and
    // "b" gives Done, CR, CR, a, CR, b.
    const QChar cr(13);
    return message + cr + cr + notes.join(cr);
}

void logImportedServices(const QString& source, int32_t added, int32_t updated, const QStringList& notes)
{
    try {
        const QString stamp = timeDateStamp();
        writeLogEntry(QString());
        writeLogEntry(source + QStringLiteral(" completed at ") + stamp + QStringLiteral(" (") + fw::str(added)
                      + QStringLiteral(" added, ") + fw::str(updated) + QStringLiteral(" updated)"));
        if (!notes.isEmpty())
            writeLogEntry(notes.join(QChar(13)));
        QString joined;
        const fw::Array<QString>& lines = state().ServiceChangeArray;
        for (long i = 0; i < lines.count(); ++i) {
            // CR goes only between lines, as writeLogEntry adds the ending; three lines get two.
            // With no lines an empty entry is still written.
            if (i > 0)
                joined += QChar(13);
            joined += lines.at(i);
        }
        writeLogEntry(joined);
    } catch (...) {
        store::reportError(QStringLiteral("Module1.logImportedServices"));
    }
}

void showImportedServices(int32_t added, int32_t updated, const QStringList& notes)
{
    try {
        TransferState& s = state();
        links().shell->setAutoLockSuspended(true);
        s.isModalDialogOpen = true;
        const QChar cr(13);
        s.MessageWindowTitle = QStringLiteral("Import Complete");
        s.MessageWindowText = QStringLiteral("The following changes have been made:") + cr + cr
                              + QStringLiteral("Services added: ") + fw::str(added) + cr
                              + QStringLiteral("Services updated: ") + fw::str(updated) + cr;
        // What the reading left of the file, where the report is read
        // first, under the counts.
        if (!notes.isEmpty())
            s.MessageWindowText += cr + notes.join(cr) + cr;
        QStringList lines;
        for (const QString& line : s.ServiceChangeArray)
            lines.append(line);
        links().importWindows->showChangeReport(lines);
        s.isModalDialogOpen = false;
        links().shell->resetAutoLockTimer();
    } catch (...) {
        // The scheduler and the idle lock are not left held off by a report
        // that never showed.
        state().isModalDialogOpen = false;
        // Repeats the release steps of the normal path, since an exception skips those.
        links().shell->resetAutoLockTimer();
        store::reportError(QStringLiteral("Module1.showImportedServices"));
    }
}

} // namespace transfer
