/*
 * Turns a distribution text, read from a file or passed in, into changes to the service table and
 * answers with a status word. Control runs through the header check, the stamp test, the two
 * decryption layers, the split into pairs, the master password test and the merge. The stamp list
 * in the shared state ties one run to the next: it is read before decryption and written only
 * after a merge that succeeded, and that order must stay. Outcomes are reported along the way to
 * the log, the status line and the monitor.
 */
#include "transfer/distribution_import.h"

#include <QStringList>

#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "server/command_envelope.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "transfer/activity_log.h"
#include "transfer/data_text_pairs.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/links.h"
#include "transfer/service_merge.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

namespace {

const char kCR = 13;

bool isDigits(const QByteArray& s)
{
    // The loop below would let an empty text through as all digits, so it is refused first.
    if (s.isEmpty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The two synchronisation downloads take in every text they receive.
bool bypassesStampMemory(const QString& jobName)
{
    return t::eq(jobName, u"XXXOnlineSyncDownloadXXX") || t::eq(jobName, u"XXXQNServerSyncDownloadXXX");
}

// Looks only at the start of the name, so any job whose name begins this way shares the prefix,
// not just the two downloads that bypass the stamp memory. The longer server name and the online
// name do not overlap, so the order of the tests is free.
QString monitorPrefix(const QString& jobName)
{
    if (t::startsWith(jobName, u"XXXQNServerSync"))
        return QStringLiteral("QNServerSync - ");
    if (t::startsWith(jobName, u"XXXOnlineSync"))
        return QStringLiteral("OnlineSync - ");
    return QStringLiteral("Auto-Distribution - ");
}

// The outcome reports of one import: the activity log, the auto-distribution
// window's status line and the monitor, in that order, each when given.
class ImportReports {
public:
    // Two job names meet here and may differ: jobName labels the log entries and the "under"
    // texts, while the prefix is chosen from the context's current job.
    ImportReports(const QString& jobName, const DistributionImportContext& context)
        : job_(jobName)
        , prefix_(monitorPrefix(context.currentJobName))
    {
    }

    // The three texts are independent and an empty one skips its channel, so a caller passes {} to
    // report to the monitor alone.
    void report(const QString& logMessage, const QString& statusLine, const QString& monitorLine) const
    {
        if (!logMessage.isEmpty()) {
            const QString stamp = timeDateStamp();
            writeLogEntry(QString());
            writeLogEntry(QStringLiteral("Auto-Import '") + job_ + QStringLiteral("' error at ") + stamp
                          + QStringLiteral(": ") + logMessage);
        }
        if (!statusLine.isEmpty())
            links().windows->setAutoDistributionStatus(statusLine);
        if (!monitorLine.isEmpty())
            monitor(monitorLine);
    }
    // A monitor line with the job's prefix, shown while the monitor is open.
    void monitor(const QString& text) const { links().shell->writeMonitorMessage(true, text); }
    QString prefixed(const QString& text) const { return prefix_ + text; }
    QString underJob(const QString& text) const
    {
        return QStringLiteral("Auto-Distribution - ") + text + QStringLiteral(", under '") + job_ + u'\'';
    }

    // Translates a status word into its reports. A word without a branch, such as
    // "ErrorPrefStrEmpty", passes silently and reaches the caller only as the answer of
    // importText. The two format errors share their texts and differ by the digit in the monitor
    // line: 1 for a wrong marker, 2 for a wrong stamp.
    void failure(const QString& status) const
    {
        if (status == u"Error404")
            report(QStringLiteral("File not found on Web server"),
                   QStringLiteral("Error: QND file not found on Web server"),
                   underJob(QStringLiteral("Error: File to import not found on Web server")));
        else if (status == u"ErrorFileFormat" || status == u"ErrorTimeStampInvalid")
            report(QStringLiteral("Import file format error"), QStringLiteral("Error: QND file format error"),
                   underJob(QStringLiteral("Error: File to import is not in the correct format (")
                            + (status == u"ErrorFileFormat" ? u'1' : u'2') + u')'));
        else if (status == u"ErrorDecryptForDistribution")
            report({}, {}, prefixed(QStringLiteral("Error occurred whilst decrypting import file (1).")));
        else if (status == u"ErrorDecryptPreferences")
            report({}, {},
                   prefixed(QStringLiteral("Error occurred whilst decrypting import file. Password incorrect.")));
        else if (status == u"ErrorMasterPasswordMismatch")
            report(QStringLiteral("Master password mismatch error"),
                   QStringLiteral("Error: QND file master password mismatch"),
                   prefixed(QStringLiteral("'Master Password' is not correct for this import file.")));
    }

private:
    QString job_;
    QString prefix_;
};

// The work text from the file, or a status word when it cannot be had.
QString readImportFile(const fw::FolderItem& file, QByteArray& into)
{
    // Checked before reading, so a missing file or a folder gets a different word from a file
    // whose reading fails.
    if (file.isNil() || !file.exists() || file.isDirectory())
        return QStringLiteral("ErrorFileNotReadable");
    bool ok = false;
    into = file.readAll(&ok);
    // An empty answer means the bytes are in place. A file that reads as empty also passes here
    // and is turned away later by the header check.
    return ok ? QString() : QStringLiteral("ErrorStreamNotReadable");
}

QString importText(const fw::FolderItem* file, const QByteArray& given, const QString& jobName,
                   const DistributionImportContext& context)
{
    QByteArray work = given;
    // A given file takes precedence: the passed bytes are dropped even when the file then proves
    // unreadable.
    if (file) {
        work.clear();
        const QString unreadable = readImportFile(*file, work);
        // Leaves before the reports object exists, so an unreadable file is answered by its word
        // alone, with no log entry, status line or monitor line.
        if (!unreadable.isEmpty())
            return unreadable;
    }
    const ImportReports reports(jobName, context);
    const DistributionHeader header = readDistributionHeader(work);
    if (!header.status.isEmpty()) {
        reports.failure(header.status);
        return header.status;
    }
    // The header check has let only ASCII digits through, so the Latin-1 conversion loses nothing.
    const QString stamp = QString::fromLatin1(header.stamp);
    const bool remembers = !bypassesStampMemory(context.currentJobName);
    // The memory is kept per jobName, while the bypass depends on the context's current job. A
    // known stamp ends the import as "Success" before any decryption, so the passwords are not
    // tested on this road; the same stamp under another job name is still imported.
    if (remembers && hasNameValueEntry(jobName, stamp)) {
        reports.report({}, QStringLiteral("Success: QND file loaded, but no fresh data"),
                       reports.prefixed(QStringLiteral("File has already been imported (determined by its timestamp) "
                                                       "- bypassing import under '")
                                        + jobName + u'\''));
        return QStringLiteral("Success");
    }

    // The built-in password is tried first. The job's own password joins the list only when it is
    // not empty and differs, which spares a second attempt with the same key.
    QStringList outer { context.builtInPassword };
    if (!context.distributionPassword.isEmpty() && context.distributionPassword != context.builtInPassword)
        outer.append(context.distributionPassword);
    const DistributionLayers layers = openDistributionLayers(header.outerLayer, outer);
    if (!layers.status.isEmpty()) {
        reports.failure(layers.status);
        return layers.status;
    }
    // Whichever password opened the outer layer, the core block is tried with the distribution
    // password only. A text opened by the built-in password can therefore still be refused just
    // below.
    const DataTextPairs pairs = readDataTextPairs(fw::markUtf8(layers.dataText), context.distributionPassword);
    // One status word covers both cases: a core block that did not open, and one that opened but
    // holds another master password.
    if (!pairs.madeUnder(context.distributionPassword)) {
        reports.failure(QStringLiteral("ErrorMasterPasswordMismatch"));
        return QStringLiteral("ErrorMasterPasswordMismatch");
    }

    const QString forUser = QStringLiteral(" for user: ") + context.userAccountName;
    reports.monitor(reports.prefixed(QStringLiteral("Successfully decrypted import file") + forUser));
    reports.monitor(reports.prefixed(QStringLiteral("Syncing ") + fw::str(pairs.serviceNameKeys)
                                     + QStringLiteral(" services") + forUser));
    const MergeResult merged = AIEDupdateServiceArrays(incomingServicesFromPairs(pairs.pairs));
    // Tested before the failed flag, so a refusal is reported in its own words. The call to
    // simplified() folds line breaks and runs of whitespace into single blanks, which makes the
    // refusal fit one log or monitor line.
    if (!merged.refusal.isEmpty()) {
        // Nothing was merged, the stamp stays untaken and no upload follows,
        // so no copy elsewhere is replaced by the smaller one held here.
        const QString line = merged.refusal.simplified();
        reports.report(line, QStringLiteral("Error: the data file has no room for this import"),
                       reports.prefixed(line));
        return QStringLiteral("ErrorDataFileFull");
    }
    // A merge that failed changed nothing: no success is logged and the
    // stamp is not taken, so the text is tried again at the job's next run.
    if (merged.failed) {
        reports.report(QStringLiteral("Services could not be merged - nothing was changed"),
                       QStringLiteral("Error: QND file could not be merged"),
                       reports.prefixed(QStringLiteral("Error occurred whilst merging the import file - no services "
                                                       "were changed")
                                        + forUser));
        return QStringLiteral("ErrorGeneral");
    }
    // The stamp counts as taken in only once its text has been merged, so a
    // text that failed is tried again at the job's next run.
    if (remembers)
        setNameValueEntry(jobName, stamp);
    const QString added = fw::str(merged.NewCount);
    const QString updated = fw::str(merged.UpdatedCount);
    logImportedServices(QStringLiteral("Auto-import '") + jobName + u'\'', merged.NewCount, merged.UpdatedCount);
    links().windows->setAutoDistributionStatus(QStringLiteral("Success: ") + added + QStringLiteral(" services added, ")
                                               + updated + QStringLiteral(" services updated"));
    reports.monitor(reports.prefixed(QStringLiteral("Sync resulted in ") + added + QStringLiteral(" services added, ")
                                     + updated + QStringLiteral(" services updated") + forUser));
    links().windows->showImportIndicator();
    return QStringLiteral("Success");
}

// The name part and the stamp part of an ImportedStampList entry.
QStringView entryName(QStringView entry)
{
    // Splits at the first colon, so "Job:400000000000" gives "Job"; an entry without a colon is
    // all name. The answer is a view into the entry's own characters and must be used before the
    // entry is assigned again.
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.left(colon);
}

QStringView entryValue(QStringView entry)
{
    const qsizetype colon = entry.indexOf(u':');
    // Without a colon the value is a null view, which differs from every 12-digit stamp, so such
    // an entry cannot count as an import already done.
    if (colon < 0)
        return {};
    const QStringView rest = entry.mid(colon + 1);
    // The value stops at a second colon: "Job:400000000000:x" still compares as 400000000000, and
    // whatever follows plays no part in the match.
    const qsizetype second = rest.indexOf(u':');
    return second < 0 ? rest : rest.left(second);
}

} // namespace

// Fills the result step by step and returns at the first fault. After "ErrorTimeStampInvalid" the
// stamp field still holds the rejected bytes, so a caller must look at the status before using the
// other fields.
DistributionHeader readDistributionHeader(const QByteArray& text)
{
    DistributionHeader h;
    if (text.isEmpty()) {
        h.status = QStringLiteral("ErrorPrefStrEmpty");
        return h;
    }
    // The marker and its CR take five bytes. The size test comes first because at(4) needs a fifth
    // byte to exist; the letters of the marker may be in either case.
    if (text.size() < 5 || text.left(4).toLower() != "qndd" || text.at(4) != kCR) {
        // A text without the marker that has "404" anywhere in it is taken for a web server's
        // not-found page; any other is a format error.
        h.status = text.contains("404") ? QStringLiteral("Error404") : QStringLiteral("ErrorFileFormat");
        return h;
    }
    const QByteArray rest = text.mid(5);
    const qsizetype cr = rest.indexOf(kCR);
    // The stamp runs up to the next CR, or to the end of the text when there is none; the length
    // and digit tests then judge what was cut out.
    h.stamp = cr < 0 ? rest : rest.left(cr);
    if (h.stamp.size() != 12 || !isDigits(h.stamp)) {
        h.status = QStringLiteral("ErrorTimeStampInvalid");
        return h;
    }
    // Twelve digits and their CR make 13 bytes. A text that ends right after the digits yields an
    // empty outer layer here without an error, which leaves it to the decryption step to judge.
    h.outerLayer = rest.mid(13);
    return h;
}

DistributionLayers openDistributionLayers(const QByteArray& outerLayer, const QStringList& passwords)
{
    DistributionLayers result;
    // Set before the loop, so an empty password list also answers with a failure.
    result.status = QStringLiteral("ErrorDecryptForDistribution");
    for (const QString& password : passwords) {
        const QByteArray inner = crypto::decryptForDistribution(outerLayer, password);
        if (inner.isEmpty()) {
            // Set again for this password, because an earlier one may have left the other word. If
            // the first password opens only the outer layer and the second opens neither, the
            // answer is "ErrorDecryptForDistribution".
            result.status = QStringLiteral("ErrorDecryptForDistribution");
            continue;
        }
        // Overwritten on each round that gets this far. The loop goes on only when this came back
        // empty, so a failed result never carries data text.
        result.dataText = crypto::decryptPreferences(inner, false);
        if (!result.dataText.isEmpty()) {
            result.status.clear();
            return result;
        }
        result.status = QStringLiteral("ErrorDecryptPreferences");
    }
    return result;
}

bool hasNameValueEntry(const QString& name, const QString& value)
{
    // Leaves the list as it is, which lets importText test the stamp early and record it only
    // after the merge.
    for (const QString& entry : state().ImportedStampList)
        if (t::eq(entryName(entry), name) && t::eq(entryValue(entry), value))
            return true;
    return false;
}

bool setNameValueEntry(const QString& name, const QString& value)
{
    // Bound by reference, so the assignments and the append below change the shared state itself.
    fw::Array<QString>& list = state().ImportedStampList;
    bool found = false;
    for (QString& entry : list) {
        if (!t::eq(entryName(entry), name))
            continue;
        if (t::eq(entryValue(entry), value))
            return true;
        entry = name + u':' + value;
        // The loop does not stop here: further entries of the same name are rewritten too, unless
        // one already holds the stamp and ends the search with true.
        found = true;
    }
    // Appends only when no entry bears the name, so a repeated import updates the job's entry
    // instead of lengthening the list.
    if (!found)
        list.append(name + u':' + value);
    return false;
}

QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName,
                             const DistributionImportContext& context)
{
    try {
        // The conversion to UTF-8 stands inside the try as well, so an exception thrown there is
        // caught and reported like one from the import.
        return importText(file, fw::utf8Bytes(text), jobName, context);
    } catch (...) {
        store::reportError(QStringLiteral("MainWindow.autoImportFolderItem"));
        // The empty answer is none of the status words, and autoImportErrorCode turns it into 100.
        return QString();
    }
}

DistributionImportContext importContextOf(const QString& requestJobName, const QString& password)
{
    DistributionImportContext context;
    context.currentJobName = requestJobName;
    context.distributionPassword = password;
    context.builtInPassword = server::builtInDistributionPassword();
    context.userAccountName = store::state().UserNameAccount;
    return context;
}

// Takes the current job from the queue and the password from the store at the moment of the call;
// jobName still names the log entries and the stamp's entry.
QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName)
{
    return autoImportFolderItem(file, text, jobName,
                                importContextOf(jobQueue().CurrentJobName, store::state().DistributionPassword));
}

int32_t autoImportErrorCode(const QString& word)
{
    static const char16_t* const kKnown[] = { u"Success",
                                              u"ErrorGeneral",
                                              u"ErrorStreamNotReadable",
                                              u"ErrorFileNotReadable",
                                              u"ErrorPrefStrEmpty",
                                              u"Error404",
                                              u"ErrorFileFormat",
                                              u"ErrorTimeStampInvalid",
                                              u"ErrorDecryptForDistribution",
                                              u"ErrorDecryptPreferences",
                                              u"ErrorMasterPasswordMismatch" };
    // A listed word gives 0, except "Error404", which gives 100. A word outside the list also
    // gives 100, among them the empty text and "ErrorDataFileFull", so a new status word answers
    // 100 until it is added above.
    for (const char16_t* known : kKnown)
        if (t::eq(word, QStringView(known)))
            return t::eq(word, u"Error404") ? 100 : 0;
    return 100;
}

} // namespace transfer
