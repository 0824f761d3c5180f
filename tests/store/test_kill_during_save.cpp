// A save killed at any moment: the data file afterwards opens whole, with
// every service of the old or of a newer generation, and what a kill left
// beside it is gone after the start-up's clean-up, and after the next save.
// A child process saves generation after generation; one test kills it at
// random moments, the other at each system call of one save in turn.
#include "store_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <random>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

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
void saveGeneration(const fw::FolderItem& file, int generation, int services = kServices)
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
    store::saveEncryptedDataFile(file, text.toUtf8(), false, store::SaveGuard::DataFile);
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

// Saves one generation in a traced child and kills the child as it enters
// its `nth` system call (from 1), before the call runs. False when the save
// ended first; `calls` then holds how many system calls the child made.
bool killAtSystemCall(const fw::FolderItem& file, int generation, int services, int nth, int* calls = nullptr)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(4);
        raise(SIGSTOP);
        try {
            saveGeneration(file, generation, services);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entered = 0;
    bool inCall = false;
    int pass = 0; // a signal the child got, handed on
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(pass)));
        pass = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
            if (calls)
                *calls = entered;
            return false;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        inCall = !inCall;
        if (inCall && ++entered == nth) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
    }
}

class KillDuringSave : public StoreTest {};

} // namespace

TEST_F(KillDuringSave, TheDataFileStaysWholeOldOrNewAndNothingStaysBesideIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem folder(dir.path());
    const fw::FolderItem file = folder.child(QStringLiteral("Prefs.txt"));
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

    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 3 * saveMicroseconds);
    int last = 0;
    int newer = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveUntilKilled(file, last + 1);
        usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

        const int generation = generationIn(file);
        ASSERT_GE(generation, last) << "after kill " << kill << " the data file does not open whole";
        newer += generation > last;
        last = generation;
        removeStaleSaveTemporaries(folder);
        ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList { QStringLiteral("Prefs.txt") })
            << "after kill " << kill;
    }
    // Some kills came after a whole save, so both outcomes were seen.
    EXPECT_GT(newer, 0);
    EXPECT_LT(newer, kKills);
}

// Every system call of one save in turn, the rename's among them, is the
// moment of a kill: the data file opens whole, and the next save leaves
// nothing beside it, without waiting for the next start.
TEST_F(KillDuringSave, AKillAtEachSystemCallOfASaveLeavesNothingBesideTheFileAfterTheNextSave)
{
    constexpr int kFew = 20;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::FolderItem folder(dir.path());
    const fw::FolderItem file = folder.child(QStringLiteral("Prefs.txt"));
    fw::setOwnerOnlyFolder(folder); // the data folder
    saveGeneration(file, 0, kFew);
    int calls = 0;
    ASSERT_FALSE(killAtSystemCall(file, 1, kFew, INT_MAX, &calls));
    if (calls == 0)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_EQ(generationIn(file, kFew), 1);

    int generation = 1;
    for (int nth = 1; nth <= calls; ++nth) {
        killAtSystemCall(file, generation + 1, kFew, nth);
        const int found = generationIn(file, kFew);
        ASSERT_TRUE(found == generation || found == generation + 1)
            << "after a kill at system call " << nth << " the data file holds " << found;
        saveGeneration(file, generation + 2, kFew);
        ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList { QStringLiteral("Prefs.txt") })
            << "after a kill at system call " << nth << " of " << calls;
        ASSERT_EQ(generationIn(file, kFew), generation + 2);
        generation += 2;
    }
}
