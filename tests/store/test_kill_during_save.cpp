// A save killed at any moment: the data file afterwards opens whole, with
// every service of the old or of a newer generation, and what a kill left
// beside it is gone after the start-up's clean-up, and after the next save.
// A child process saves generation after generation; one test kills it at
// random moments, the other at each system call of one save in turn, the
// flush of the folder after the rename among them. A flush of the folder
// that fails is a save that failed.
#include "store_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "crypto/core_block.h"
#include "framework/files/file_rights.h"
#include "framework/text/encoding.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_folder_files.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/traced_child.h"

using namespace store;
using namespace storetest;

namespace {

constexpr int kServices = 2000;
constexpr int kKills = 100;
const QString kPassword = QStringLiteral("Kill-Pass1");

QString generationNote(int generation)
{
    return QStringLiteral("generation %1").arg(generation);
}

// Writes the table of one generation: every service carries its number.
// The save's result, as the caller is told it: empty when it was saved.
QString saveGeneration(const fw::FolderItem& file, int generation, int services = kServices)
{
    StoreState& s = state();
    s.Services.clear();
    for (int i = 1; i <= services; ++i)
        addService({ .ServiceName = QStringLiteral("Service %1").arg(i),
                     .ServiceNotes = generationNote(generation),
                     .ServicePassword = QStringLiteral("pw-%1").arg(i) });
    s.MasterPassword = kPassword;
    s.UserNameAccount = QStringLiteral("Default");
    s.ServiceDataChanged = true;
    const QString text = buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    QString error;
    if (store::saveEncryptedDataFile(file, text.toUtf8(), false, store::SaveGuard::DataFile, &error).isEmpty()
        && error.isEmpty())
        error = QStringLiteral("nothing was saved");
    return error;
}

// The child's life: save generation after generation until it is killed.
[[noreturn]] void saveUntilKilled(const fw::FolderItem& file, int firstGeneration)
{
    try {
        for (int g = firstGeneration;; ++g)
            saveGeneration(file, g);
    } catch (...) {
    }
    _exit(3);
}

// The generation the data file holds whole, or -1 when it does not open
// with every service of one generation.
int generationIn(const fw::FolderItem& file, int services = kServices)
{
    resetState();
    const QString text = fw::markUtf8(store::readDataFile(file));
    if (text.isEmpty())
        return -1;
    loadMasterNameValuePairs(text);
    loadServiceData(QString());
    if (!unlockCoreBlock(state().StoredCoreBlock, crypto::hashMasterPassword(kPassword)) || serviceCount() != services)
        return -1;
    const QString note = serviceAt(0).ServiceNotes;
    for (long i = 0; i < services; ++i)
        if (serviceAt(i).ServiceNotes != note || serviceAt(i).ServiceName != QStringLiteral("Service %1").arg(i + 1))
            return -1;
    return note.mid(QStringLiteral("generation ").size()).toInt();
}

using testenv::Act;
using testenv::flushOf;
using testenv::isRename;
using testenv::SystemCall;

struct TracedSave {
    bool traced = false;
    bool killed = false;
    std::vector<SystemCall> calls; // every call the child entered
    QString result;                // the save's result, when it ended
};

// Saves one generation in a traced child, asking `act` at the entry of
// each system call (numbered from 1) what to do with it.
TracedSave traceSave(const fw::FolderItem& file, int generation, int services,
                     const std::function<Act(int, const SystemCall&)>& act)
{
    const testenv::TracedRun run =
        testenv::traceChild([&] { return saveGeneration(file, generation, services).toUtf8(); }, act);
    return { run.traced, run.killed, run.calls, QString::fromUtf8(run.result) };
}

// A data file in a folder of its own.
class KillDuringSave : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
    const fw::FolderItem folder { dir.path() };
    const fw::FolderItem file = folder.child(QStringLiteral("Prefs.txt"));
};
class FolderFlush : public KillDuringSave {};

} // namespace

TEST_F(KillDuringSave, TheDataFileStaysWholeOldOrNewAndNothingStaysBesideIt)
{
    saveGeneration(file, 0);
    // Kills land anywhere from before the child's first write to after a few
    // whole saves. The measure is a child's save from its fork on (a new
    // child first copies the pages it writes), the slowest of three, as the
    // disk's flushing varies too.
    qint64 slowest = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                saveGeneration(file, 0);
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        slowest = std::max(slowest, clock.nsecsElapsed());
    }
    const int saveMicroseconds = std::max<int>(1000, int(slowest / 1000));
    ASSERT_EQ(generationIn(file), 0);

    // Each kill: the file opens whole, of the last generation seen or a
    // newer one, and the clean-up leaves nothing beside it.
    int last = 0;
    int newer = 0;
    int kills = 0;
    const auto killAfter = [&](const std::function<void()>& wait) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveUntilKilled(file, last + 1);
        wait();
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

        const int generation = generationIn(file);
        ASSERT_GE(generation, last) << "after kill " << kills << " the data file does not open whole";
        newer += generation > last;
        last = generation;
        ++kills;
        removeStaleSaveTemporaries(folder);
        ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList { QStringLiteral("Prefs.txt") })
            << "after kill " << kills;
    };
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 3 * saveMicroseconds);
    for (int kill = 0; kill < kKills; ++kill) {
        killAfter([&] { usleep(useconds_t(moment(random))); });
        if (HasFatalFailure())
            return;
    }
    // Both outcomes are seen however loaded the machine is: a kill as the
    // child begins, before it can have written anything, and one once the
    // child has put a whole new file in place (its rename gives the data
    // file a new inode).
    killAfter([] {});
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(file.path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    killAfter([&] {
        QElapsedTimer waited;
        waited.start();
        while (inode() == before && waited.elapsed() < 120000)
            usleep(200);
    });
    EXPECT_GT(newer, 0);
    EXPECT_LT(newer, kills);
}

// Every system call of one save in turn, the rename's and the folder's
// flush after it among them, is the moment of a kill: the data file opens
// whole, and the next save leaves nothing beside it, without waiting for
// the next start.
TEST_F(KillDuringSave, AKillAtEachSystemCallOfASaveLeavesNothingBesideTheFileAfterTheNextSave)
{
    constexpr int kFew = 20;
    fw::setOwnerOnlyFolder(folder); // the data folder
    saveGeneration(file, 0, kFew);
    const TracedSave whole = traceSave(file, 1, kFew, [](int, const SystemCall&) { return Act::Run; });
    if (!whole.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_EQ(whole.result, QString());
    ASSERT_EQ(generationIn(file, kFew), 1);
    // The folder is flushed after the rename, so that a power loss cannot
    // bring the old file back.
    const auto isFolderFlush = flushOf(dir.path());
    const auto rename = std::find_if(whole.calls.rbegin(), whole.calls.rend(), isRename);
    ASSERT_NE(rename, whole.calls.rend()) << "no rename seen";
    EXPECT_TRUE(std::any_of(whole.calls.rbegin(), rename, isFolderFlush))
        << "the folder is not flushed after the rename";

    const int calls = int(whole.calls.size());
    int generation = 1;
    const auto killAndSaveAgain = [&](const std::function<Act(int, const SystemCall&)>& act, const QString& where) {
        SCOPED_TRACE(where.toStdString());
        const TracedSave killed = traceSave(file, generation + 1, kFew, act);
        const int found = generationIn(file, kFew);
        ASSERT_TRUE(found == generation || found == generation + 1) << "the data file holds " << found;
        if (killed.killed && isFolderFlush(killed.calls.back())) {
            EXPECT_EQ(found, generation + 1) << "the file was renamed before the flush";
        }
        ASSERT_EQ(saveGeneration(file, generation + 2, kFew), QString());
        ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList { QStringLiteral("Prefs.txt") });
        ASSERT_EQ(generationIn(file, kFew), generation + 2);
        generation += 2;
    };
    for (int nth = 1; nth <= calls; ++nth) {
        killAndSaveAgain([nth](int n, const SystemCall&) { return n == nth ? Act::Kill : Act::Run; },
                         QStringLiteral("a kill at system call %1 of %2").arg(nth).arg(calls));
        if (HasFatalFailure())
            return;
    }
    killAndSaveAgain([&](int, const SystemCall& call) { return isFolderFlush(call) ? Act::Kill : Act::Run; },
                     QStringLiteral("a kill at the folder's flush"));
}

// A flush of the folder that the disk does not confirm is a save that
// failed, told to the caller as every failed save is, with the reason: an
// input/output error, or a disk that turned read-only under the flush (a
// file system that stops its journal on an error says so). The file holds
// the new content whole (the rename came before), and the next save that
// succeeds is a save.
TEST_F(FolderFlush, AFlushTheDiskDoesNotConfirmIsAFailedSave)
{
    constexpr int kFew = 20;
    fw::setOwnerOnlyFolder(folder);
    ASSERT_EQ(saveGeneration(file, 0, kFew), QString());
    const struct {
        Act how;
        const char* reason;
    } rows[] = {
        { Act::FailWithIoError, "Input/output error" },
        { Act::FailAsReadOnly, "the disk is read-only" },
    };
    int generation = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        bool failed = false;
        const TracedSave save =
            traceSave(file, generation + 1, kFew, testenv::failFirst(flushOf(dir.path()), failed, row.how));
        if (!save.traced)
            GTEST_SKIP() << "system calls cannot be traced here";
        ASSERT_TRUE(failed) << "the folder was not flushed";
        EXPECT_FALSE(save.killed);
        EXPECT_TRUE(save.result.contains(QStringLiteral("did not confirm"))) << save.result.toStdString();
        EXPECT_TRUE(save.result.contains(QString::fromLatin1(row.reason))) << save.result.toStdString();
        EXPECT_EQ(generationIn(file, kFew), generation + 1);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList { QStringLiteral("Prefs.txt") });
        EXPECT_EQ(saveGeneration(file, generation + 2, kFew), QString());
        EXPECT_EQ(generationIn(file, kFew), generation + 2);
        generation += 2;
    }
}
