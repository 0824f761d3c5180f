/*
 * Writes chosen categories to an encrypted export file and merges such a file back in. Each
 * direction has a function that asks for the path and one that works on a given file, so the
 * latter can run without a dialog. An import passes through reading, the password check, the merge
 * and then one closing message, and each failed check returns before the next stage.
 */
#include "transfer/data_export.h"

#include "framework/system/file_chooser.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "transfer/activity_log.h"
#include "transfer/data_text_pairs.h"
#include "transfer/links.h"
#include "transfer/service_merge.h"

namespace transfer {

namespace {

const QString kExportFilter = QStringLiteral("Quendrel data export (*.qne);;All files (*)");

} // namespace

QString proposedExportName()
{
    QString date = fw::LocaleTexts().shortDate(fw::now());
    // A slash would be taken as a folder separator in the proposed name: a short date of 3/14/2025
    // gives "QN data 3-14-2025.qne".
    date.replace(u'/', u'-');
    return QStringLiteral("QN data ") + date + QStringLiteral(".qne");
}

bool writeServicesExport(const fw::FolderItem& file, const store::TextArray& categories, const QString& password)
{
    const QString text = store::buildServiceDataText(categories, password);
    // Written through a temporary file renamed over the target: a failed
    // write is reported and the old file stays whole.
    return !store::saveEncryptedDataFile(file, fw::utf8Bytes(text), false, store::SaveGuard::Always).isEmpty();
}

void exportServicesToFile(const store::TextArray& categories, const QString& password)
{
    fw::FileChooserRequest request;
    request.mode = fw::FileChooserRequest::Mode::Save;
    request.proposedName = proposedExportName();
    const std::optional<QString> path = fw::chooseFile(request);
    if (!path)
        return;
    // The result can be dropped because a failed write has already been reported.
    writeServicesExport(fw::FolderItem(*path), categories, password);
}

void importServicesFromExport(const fw::FolderItem& file, const QString& password)
{
    const QChar cr(13);
    const DataTextPairs pairs = readDataTextPairs(fw::markUtf8(store::readDataFile(file)), password);
    // Has to come before the merge, which changes the stored services. Returning here also leaves
    // the import window open.
    if (!pairs.madeUnder(password)) {
        store::reportError(QStringLiteral("Master passwords don't match.") + cr + cr
                           + QStringLiteral("The master password you entered does not match the master password "
                                            "in the file selected for import."));
        return;
    }
    const MergeResult merged = updateServiceArrays(incomingServicesFromPairs(pairs.pairs));
    // Hidden before any of the outcomes below, so a refusal, the report and the "already
    // synchronized" message all appear without it.
    links().importWindows->hideImportExportWindow();
    // Tested before the counts, so that a refusal with zero counts is not reported as data already
    // synchronized.
    if (!merged.refusal.isEmpty()) {
        store::reportError(merged.refusal);
        return;
    }
    // One kind of change is enough: 0 new and 3 updated give 3, which is logged and shown.
    if (merged.NewCount + merged.UpdatedCount > 0) {
        // Logged first, so the entry is written before the modal report waits for the user.
        logImportedServices(QStringLiteral("'Quendrel (QN data)' import"), merged.NewCount, merged.UpdatedCount);
        showImportedServices(merged.NewCount, merged.UpdatedCount);
        return;
    }
    store::reportError(QStringLiteral("No services have been added or updated - data already synchronized.") + cr + cr
                       + fw::str(merged.RecordsCheckedCount) + QStringLiteral(" records checked."));
}

void importServicesFromFile(const QString& password)
{
    fw::FileChooserRequest request;
    request.mode = fw::FileChooserRequest::Mode::Open;
    request.filter = kExportFilter;
    const std::optional<QString> path = fw::chooseFile(request);
    if (!path)
        return;
    importServicesFromExport(fw::FolderItem(*path), password);
}

} // namespace transfer
