#include "distribution/job_list_file.h"

#include "crypto/core_block.h"
#include "crypto/framed_cipher.h"
#include "distribution/job_list.h"
#include "distribution/job_list_cipher.h"
#include "framework/files/atomic_replace.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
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

// The sequential reading of the first two lines and of the 1.0 layout: a
// line is read only when the text at the cursor begins with the key and a
// CR ends the line; its value runs from the second character after the key
// to the CR. Otherwise the value is empty and the cursor stays. A cursor
// rather than cutting the text's front keeps a long file linear.
class TaggedLines {
public:
    explicit TaggedLines(const QString& text)
        : text_(text)
    {
    }

    QString read(QStringView key)
    {
        const QStringView rest = QStringView(text_).mid(at_);
        const qsizetype cr = rest.indexOf(kCR);
        if (!fw::text::startsWith(rest, key) || cr < 0) {
            store::state().PrefKeyMissing = true;
            return {};
        }
        const qsizetype start = key.size() + 1;
        at_ += cr + 1;
        return cr > start ? rest.mid(start, cr - start).toString() : QString();
    }

    QString rest() const { return text_.mid(at_); }

private:
    const QString& text_;
    qsizetype at_ = 0;
};

// A count claimed by the file, no larger than its text can hold (six lines
// a job, and room for two jobs beyond), so a forged count costs no more than
// the text's own size. Text that is no number counts as 0.
long jobCountFor(const QString& claimed, const QString& jobText)
{
    const double n = fw::val(claimed);
    const long lines = long(jobText.count(kCR));
    const long bound = lines / 6 + 2;
    if (!(n > 0))
        return 0;
    return n >= double(bound) ? bound : long(n);
}

void readVersion1Jobs(TaggedLines& lines, long count)
{
    static constexpr const char16_t* kFields[] = { u"xTypex", u"xEveryx", u"xPasswordx", u"xFilePathURLx",
                                                   u"xCategoriesx" };
    for (long k = 1; k <= count; ++k) {
        const QString name = lines.read(u"xNamex");
        QString values[5];
        for (int f = 0; f < 5; ++f)
            values[f] = lines.read(kFields[f]);
        if (isOnlineSyncJobName(name))
            continue;
        appendJob({ name, values[0], values[1], values[2], values[3], values[4] });
    }
}

void readVersion2Jobs(long count)
{
    for (long k = 1; k <= count; ++k) {
        const QString name = getIEPrefValue(jobKey("Name", k));
        if (isOnlineSyncJobName(name))
            continue;
        appendJob({ name, getIEPrefValue(jobKey("Type", k)), getIEPrefValue(jobKey("Every", k)),
                    getIEPrefValue(jobKey("Password", k)), getIEPrefValue(jobKey("FilePathURL", k)),
                    getIEPrefValue(jobKey("Categories", k)) });
    }
}

bool beginsWithX(const QString& text)
{
    return !text.isEmpty() && text.at(0) == QLatin1Char('x');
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
    QByteArray stored;
    try {
        stored = distribution::encryptImportExportPrefs(importExportPrefsText().toUtf8());
    } catch (const crypto::CipherFailure&) {
        return QStringLiteral("The job list could not be enciphered.");
    }
    QString error;
    if (!fw::atomicReplace(file, stored, &error))
        return error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
    return QString();
}

QString readImportExportPrefsText(const QString& text, const QString& masterPassword)
{
    JobListState& j = jobs();
    TaggedLines lines(text);
    j.ImportExportPrefsVersion = lines.read(u"xVersionx");
    const QString claimedCount = lines.read(u"xCountx");
    resetJobList();

    const QString& version = j.ImportExportPrefsVersion;
    if (version == QStringLiteral("1.0")) {
        const QString rest = lines.rest();
        if (beginsWithX(rest))
            readVersion1Jobs(lines, jobCountFor(claimedCount, rest));
    } else if (version == QStringLiteral("2.0")) {
        loadIENameValuePairs(lines.rest());
        const QString block = getIEPrefValue(QStringLiteral("xIECoreVaultx"));
        const QString inner =
            QString::fromUtf8(crypto::decryptCoreBlock(block, crypto::hashMasterPassword(masterPassword)));
        loadIENameValuePairs(inner);
        if (beginsWithX(inner))
            readVersion2Jobs(jobCountFor(claimedCount, inner));
    }
    // A file of any other version reads no jobs.
    return version;
}

PrefsLoadResult loadImportExportPrefs(const BackupRoutine& backup)
{
    PrefsLoadResult result;
    const fw::FolderItem file = jobs().ImportExportPrefsFile;
    if (file.isNil() || !file.exists() || file.isDirectory())
        return result;
    bool ok = false;
    const QByteArray content = file.readAll(&ok);
    if (!ok)
        return result;

    const store::StoreState& s = store::state();
    QString password = s.MasterPassword;
    QByteArray text = distribution::decryptImportExportPrefs(content, password);
    // A file saved before the master password last changed opens under the
    // password in force then, and is written again under the new one.
    bool underLastPassword = false;
    if (text.isEmpty() && !s.MasterPasswordLast.isEmpty() && s.MasterPasswordLast != s.MasterPassword) {
        text = distribution::decryptImportExportPrefs(content, s.MasterPasswordLast);
        if (!text.isEmpty()) {
            password = s.MasterPasswordLast;
            underLastPassword = true;
        }
    }

    const QString plain = QString::fromUtf8(text);
    TaggedLines peek(plain);
    const bool isVersion1 = peek.read(u"xVersionx") == QStringLiteral("1.0");
    if (isVersion1 && backup)
        backup(file, QStringLiteral("ImportExportPrefs-v1.0 Backup"));

    const QString version = readImportExportPrefsText(plain, password);
    result.outcome = version.isEmpty() ? PrefsLoad::Unreadable : PrefsLoad::Read;
    if (isVersion1 || underLastPassword) {
        result.rewritten = true;
        result.saveError = saveImportExportPrefs();
    }
    return result;
}

void loadIENameValuePairs(const QString& text)
{
    QHash<QString, QString>& pairs = jobs().IENameValuePairs.emplace();
    for (const QStringView lineText : QStringView(text).split(kCR)) {
        const qsizetype blank = lineText.indexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        pairs.insert(fw::text::toCaseFolded(lineText.left(blank)), lineText.mid(blank + 1).toString());
    }
}

QString getIEPrefValue(const QString& key)
{
    const std::optional<QHash<QString, QString>>& pairs = jobs().IENameValuePairs;
    if (!pairs)
        return {};
    const auto found = pairs->constFind(fw::text::toCaseFolded(key));
    if (found == pairs->constEnd()) {
        store::state().PrefKeyMissing = true;
        return {};
    }
    return *found;
}

} // namespace distribution
