// Fuzz target: the auto-distribution settings file ("ImportExportPrefs.txt")
// as the loader reads it: both cipher schemes under a fixed master password,
// the tagged first lines, the 1.0 layout read in order, the 2.0 dictionary
// and its inner core block, and the jobs; then the same bytes taken as an
// already deciphered settings text. Any input must give a result, never a
// crash, in time and memory proportional to its size.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "distribution/job_list.h"
#include "distribution/job_list_file.h"
#include "store/store_state.h"
#include "support/fakes_core.h"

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
    distribution::loadImportExportPrefs({});

    distribution::readImportExportPrefsText(QString::fromUtf8(bytes), QStringLiteral("Secret1"));
    // No job field is longer than the text that held it.
    for (long i = 0; i < distribution::jobCount(); ++i)
        if (distribution::savedJob(i)->name.size() > qsizetype(size))
            return 1;
    return 0;
}
