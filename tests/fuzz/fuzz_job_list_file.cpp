// Fuzz target: the auto-distribution settings file ("ImportExportPrefs.txt")
// as the loader reads it: both cipher schemes under a fixed master password,
// the tagged first lines, the 1.0 layout read in order, the 2.0 dictionary
// and its inner core block, and the jobs; then the same bytes taken as an
// already deciphered settings text. Any input must give a result, never a
// crash, in time and memory proportional to its size; the jobs a file gave,
// saved and loaded again, come back the same.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include <vector>

#include "distribution/job_list.h"
#include "distribution/job_list_file.h"
#include "fuzz_checks.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

namespace {

std::vector<distribution::DistributionJob> jobsHeld()
{
    std::vector<distribution::DistributionJob> jobs;
    for (long i = 0; i < distribution::jobCount(); ++i)
        jobs.push_back(*distribution::savedJob(i));
    return jobs;
}

bool sameJobs(const std::vector<distribution::DistributionJob>& a, const std::vector<distribution::DistributionJob>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].every != b[i].every
            || a[i].password != b[i].password || a[i].location != b[i].location || a[i].categories != b[i].categories)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The message box the error reporter would show.
    static const bool prepared = [] {
        testenv::installCoreFakes();
        return true;
    }();
    (void)prepared;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ImportExportPrefs.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    store::resetState();
    store::state().MasterPassword = QStringLiteral("Secret1");
    distribution::resetJobs();
    distribution::jobs().ImportExportPrefsFile = fw::FolderItem(path);
    // No backup: a 1.0 file is only read and rewritten.
    if (distribution::loadImportExportPrefs({}).outcome == distribution::PrefsLoad::Read) {
        const std::vector<distribution::DistributionJob> read = jobsHeld();
        const QString again = dir.filePath(QStringLiteral("Again.txt"));
        QFile::remove(again);
        distribution::jobs().ImportExportPrefsFile = fw::FolderItem(again);
        fuzzcheck::require(distribution::saveImportExportPrefs().isEmpty(), "the jobs read are saved");
        distribution::resetJobs();
        distribution::jobs().ImportExportPrefsFile = fw::FolderItem(again);
        fuzzcheck::require(distribution::loadImportExportPrefs({}).outcome == distribution::PrefsLoad::Read,
                           "the saved file reads");
        fuzzcheck::require(sameJobs(jobsHeld(), read), "the saved jobs come back the same");
    }

    distribution::readImportExportPrefsText(QString::fromUtf8(bytes), QStringLiteral("Secret1"));
    // No job field is longer than the text that held it.
    for (long i = 0; i < distribution::jobCount(); ++i)
        fuzzcheck::require(distribution::savedJob(i)->name.size() <= qsizetype(size), "a name within its text");
    return 0;
}
