#include "transfer/job_lookup.h"

#include <QByteArray>

#include "distribution/job_list.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "transfer/activity_log.h"
#include "transfer/job_queue.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace transfer {

namespace t = fw::text;

int32_t findDistributionJob(const QString& name)
{
    return int32_t(t::indexOf(distribution::jobs().ImportExportNameArray, name));
}

int32_t findDistributionJob(const QString& name, const QString& type)
{
    const distribution::JobListState& jobs = distribution::jobs();
    for (long i = 0; i < jobs.ImportExportNameArray.count(); ++i)
        if (t::eq(jobs.ImportExportNameArray.at(i), name) && i < jobs.ImportExportTypeArray.count()
            && t::eq(jobs.ImportExportTypeArray.at(i), type))
            return int32_t(i);
    return -1;
}

bool queueDistributionJob(const QString& jobName)
{
    if (isDistributionJobMarked(jobName))
        return true;
    state().ExportedJobNameArray.append(jobName);
    return false;
}

bool isDistributionJobMarked(const QString& jobName)
{
    return t::indexOf(state().ExportedJobNameArray, jobName) >= 0;
}

QString distributionJobLogPrefix(const QString& jobName)
{
    const QString& name = jobName.isEmpty() ? jobQueue().CurrentJobName : jobName;
    if (t::startsWith(name, u"XXXQNServerSync"))
        return QStringLiteral("QNServerSync - ");
    if (t::startsWith(name, u"XXXOnlineSync"))
        return QStringLiteral("OnlineSync - ");
    return QStringLiteral("Auto-Distribution - ");
}

QString timeDateStamp()
{
    const fw::LocaleTexts texts;
    const fw::Date now = fw::now();
    // Every blank, also the narrow one some locales put before "pm".
    QString time;
    for (const QChar c : texts.longTime(now).toLower())
        if (!c.isSpace())
            time += c;
    return time + u' ' + texts.abbreviatedDate(now);
}

QString distributionJobDisplayPath(const QString& jobName)
{
    const int32_t i = findDistributionJob(jobName);
    if (i < 0)
        return {};
    const std::optional<distribution::DistributionJob> job = distribution::savedJob(i);
    const QString head = job->location.left(7);
    const QString rest = job->location.mid(7);
    if (t::eq(head, u"file://")) {
        const fw::FolderItem file = jobLocationFile(rest);
        return file.isNil() ? QString() : fw::folderItemPathText(file).replace(u':', u'/');
    }
    if (!t::eq(job->type, u"Export") && t::eq(head, u"http://"))
        return job->location;
    return {};
}

void logAutoImportError(const QString& jobName, const QString& message)
{
    const QString stamp = timeDateStamp();
    writeLogEntry(QString());
    writeLogEntry(QStringLiteral("Auto-Import '") + jobName + QStringLiteral("' error at ") + stamp
                  + QStringLiteral(": ") + message);
}

void writeJobMonitorLine(const QString& text)
{
    links().shell->writeMonitorMessage(true, text);
}

fw::FolderItem jobLocationFile(const QString& target)
{
    const QByteArray decoded = QByteArray::fromBase64(target.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QString path = QString::fromUtf8(decoded);
    if (!path.startsWith(u'/'))
        return {};
    return fw::FolderItem(path);
}

QString jobFileLocation(const fw::FolderItem& file)
{
    return QStringLiteral("file://") + QString::fromLatin1(file.absolutePath().toUtf8().toBase64());
}

} // namespace transfer
