#include "store/data_file.h"

#include <cerrno>

#include "crypto/data_file_cipher.h"
#include "crypto/distribution_cipher.h"
#include "crypto/framed_cipher.h"
#include "framework/files/atomic_replace.h"
#include "framework/time/clock.h"
#include "store/core_unlock.h"
#include "store/data_size.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace store {

namespace {

bool guardHolds(SaveGuard guard)
{
    if (guard == SaveGuard::Always)
        return true;
    const StoreState& s = state();
    if (s.DataFileRestored)
        return false;
    return s.ServiceDataChanged || s.DataFormatVersion == QLatin1String("1.0");
}

SaveCause causeOf(const fw::ReplaceFailure& replace)
{
    if (replace.replaced)
        return SaveCause::NotConfirmed;
    switch (replace.code) {
    case EROFS:
    case EACCES:
    case EPERM: return SaveCause::ReadOnly;
    case ENOSPC:
    case EDQUOT: return SaveCause::DiskFull;
    case EFBIG: return SaveCause::FileSizeLimit;
    default: return SaveCause::Other;
    }
}

QByteArray fail(SaveFailure* failure, const QString& headline, const QString& detail)
{
    failure->headline = headline;
    failure->detail = detail;
    return {};
}

QByteArray save(const fw::FolderItem& file, const QByteArray& text, bool distribution, SaveGuard guard,
                SaveFailure* failure)
{
    *failure = SaveFailure();
    if (!guardHolds(guard))
        return {};
    // The stamp is the time the save began.
    const double seconds = distribution ? fw::now().totalSeconds() : 0;

    // The framing states the text's length in 24 bits.
    if (text.size() > kFramedTextLimit) {
        failure->tooLargeBytes = text.size();
        failure->cause = SaveCause::PastTheLimit;
        return fail(failure, QStringLiteral("Nothing was saved."), tooLargeReason(text.size()));
    }
    QByteArray content;
    try {
        content = crypto::encryptPreferences(text, !distribution);
    } catch (const crypto::CipherFailure& e) {
        return fail(failure, QStringLiteral("The data could not be enciphered, so nothing was saved."),
                    QString::fromUtf8(e.what()));
    }
    if (distribution) {
        // The distribution cipher reports its own failure.
        const QByteArray layer = crypto::encryptForDistribution(content, state().DistributionPassword);
        if (layer.isEmpty()) {
            failure->reported = true;
            return fail(failure, QStringLiteral("The distribution layer could not be made."), QString());
        }
        content = "qndd\r" + distributionStamp(seconds) + '\r' + layer;
    }

    if (!file.isNil()) {
        QString why;
        fw::ReplaceFailure replace;
        if (!fw::atomicReplace(file, content, &why, &replace)) {
            failure->cause = causeOf(replace);
            return fail(
                failure,
                replace.replaced
                    ? QStringLiteral("The file \"%1\" was written, but the disk did not confirm that it "
                                     "is stored.")
                          .arg(file.name())
                    : QStringLiteral("The file \"%1\" could not be saved; it was left as it was.").arg(file.name()),
                why);
        }
    }
    return content;
}

} // namespace

QString SaveFailure::inOneLine() const
{
    return detail.isEmpty() ? headline : headline + QLatin1Char(' ') + detail;
}

QString SaveFailure::forMessage() const
{
    const QString& end = state().MessageLineEnd;
    return detail.isEmpty() ? headline : headline + end + end + detail;
}

QByteArray distributionStamp(double totalSeconds)
{
    return QByteArray::number(qint64(totalSeconds)).rightJustified(12, '0');
}

QByteArray saveEncryptedDataFile(const fw::FolderItem& file, const QByteArray& text, bool distribution, SaveGuard guard,
                                 SaveFailure* failure)
{
    return save(file, text, distribution, guard, failure);
}

QByteArray saveEncryptedDataFile(const fw::FolderItem& file, const QByteArray& text, bool distribution, SaveGuard guard,
                                 QString* error)
{
    SaveFailure failure;
    QByteArray content = save(file, text, distribution, guard, &failure);
    if (error)
        *error = failure.inOneLine();
    else if (failure.failed() && !failure.reported)
        reportError(failure.forMessage());
    return content;
}

QByteArray readDataFile(const fw::FolderItem& file)
{
    if (file.isNil() || !file.exists())
        return {};
    // The file's buffers stay in the heap for the table an unlock of it
    // builds.
    keepFreedMemoryFor(tableBytesFor(file.length()));
    bool ok = false;
    const QByteArray content = file.readAll(&ok);
    if (!ok || content.isEmpty())
        return {};
    return crypto::decryptPreferences(content, true);
}

} // namespace store
