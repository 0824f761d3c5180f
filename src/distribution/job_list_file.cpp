#include "distribution/job_list_file.h"

#include "crypto/core_block.h"
#include "crypto/job_list_cipher.h"
#include "distribution/job_list.h"
#include "framework/files/atomic_replace.h"
#include "framework/text/numbers.h"
#include "store/store_state.h"

namespace distribution {

namespace {

const QChar kCR(13);

QString line(const QString& key, const QString& value)
{
    return key + QLatin1Char(' ') + value + kCR;
}

QString jobKey(const char* field, long k)
{
    return QLatin1Char('x') + QLatin1String(field) + fw::str(int64_t(k)) + QLatin1Char('x');
}

} // namespace

QString importExportPrefsText()
{
    QString inner;
    const long n = jobCount();
    for (long i = 0; i < n; ++i) {
        const DistributionJob job = *savedJob(i);
        const long k = i + 1;
        inner += line(jobKey("Name", k), job.name) + line(jobKey("Type", k), job.type)
                 + line(jobKey("Every", k), job.every) + line(jobKey("Password", k), job.password)
                 + line(jobKey("FilePathURL", k), job.location) + line(jobKey("Categories", k), job.categories);
    }
    return line(QStringLiteral("xVersionx"), QStringLiteral("2.0"))
           + line(QStringLiteral("xCountx"), fw::str(int64_t(n)))
           + line(QStringLiteral("xIECoreVaultx"),
                  crypto::encryptCoreBlock(inner.toUtf8(), store::state().MasterPassword));
}

QString saveImportExportPrefs()
{
    const fw::FolderItem file = jobs().ImportExportPrefsFile;
    if (file.isNil())
        return QString();
    QString error;
    if (!fw::atomicReplace(file, crypto::encryptImportExportPrefs(importExportPrefsText().toUtf8()), &error))
        return error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
    return QString();
}

} // namespace distribution
