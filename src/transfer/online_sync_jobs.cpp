#include "transfer/online_sync_jobs.h"

#include <QStringList>

#include "config/build_settings.h"
#include "distribution/job_list.h"
#include "framework/text/text.h"
#include "store/store_state.h"
#include "transfer/job_queue.h"

namespace transfer {

namespace t = fw::text;

namespace {

// The number of one PIN part: digits only, with blanks around them, at
// most 65535; none otherwise.
bool readPinNumber(const QString& part, uint* number)
{
    const QString digits = part.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    *number = digits.toUInt();
    return *number <= 65535;
}

bool isOnlineSyncJobName(const QString& name)
{
    return t::startsWith(name, kOnlineSyncJobPrefix);
}

} // namespace

bool isValidEncryptionPIN(const QString& pin)
{
    QString packed = pin;
    packed.remove(u' ');
    const QStringList parts = packed.split(u',');
    if (parts.size() != 8)
        return false;
    uint number = 0;
    for (const QString& part : parts) {
        if (!readPinNumber(part, &number))
            return false;
    }
    return true;
}

QString encryptionPINToKey(const QString& pin)
{
    const QStringList parts = pin.split(u',');
    if (parts.size() != 8)
        return {};
    QString key;
    for (const QString& part : parts) {
        uint number = 0;
        if (!readPinNumber(part, &number))
            return {};
        key += QString::number(number, 16).toUpper().rightJustified(4, u'0');
    }
    return key;
}

QString onlineSyncCategoryList()
{
    QString list;
    for (const QString& name : store::state().CategoryNameArray) {
        if (t::eq(name, u"DAVoruziredive") || t::eq(name, u"All"))
            continue;
        list += name + QChar(9);
    }
    return list;
}

void addOnlineSyncJobs()
{
    const QString categories = onlineSyncCategoryList();
    distribution::JobListState& j = distribution::jobs();
    bool found = false;
    for (long i = 0; i < j.ImportExportNameArray.count(); ++i) {
        if (!isOnlineSyncJobName(j.ImportExportNameArray.at(i)))
            continue;
        j.ImportExportPasswordArray.at(i) = store::state().MasterPassword;
        j.ImportExportCategoriesArray.at(i) = categories;
        found = true;
    }
    if (!found) {
        for (const auto& [name, type] :
             { std::pair { kOnlineSyncDownloadJob, u"Import" }, std::pair { kOnlineSyncUploadJob, u"Export" } }) {
            distribution::appendJob({ QString::fromUtf16(name), QString::fromUtf16(type), QStringLiteral("Manually"),
                                      store::state().MasterPassword, QStringLiteral("BrindlecoteServer"), categories });
        }
    }
    appendJobQueueEntry(jobQueueEntry(QStringLiteral("Import"), QString::fromUtf16(kOnlineSyncDownloadJob)));
}

void removeOnlineSyncJobs()
{
    distribution::JobListState& j = distribution::jobs();
    for (long i = j.ImportExportNameArray.count() - 1; i >= 0; --i) {
        if (!isOnlineSyncJobName(j.ImportExportNameArray.at(i)))
            continue;
        j.ImportExportNameArray.remove(i);
        j.ImportExportTypeArray.remove(i);
        j.ImportExportEveryArray.remove(i);
        j.ImportExportPasswordArray.remove(i);
        j.ImportExportFilePathURLArray.remove(i);
        j.ImportExportCategoriesArray.remove(i);
    }
}

QString onlineSyncScriptAddress(const QString& script)
{
    const QString host = QString::fromUtf8(config::setting("maker.sync.host")).trimmed();
    return host.isEmpty() ? QString() : QStringLiteral("http://") + host + script;
}

} // namespace transfer
