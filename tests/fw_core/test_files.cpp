#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "framework/files/atomic_replace.h"
#include "framework/files/file_rights.h"
#include "framework/files/folder_item.h"
#include "framework/files/streams.h"
#include "posix_mode.h"
#include "support/failing_locks.h"
#include "support/file_size_limit.h"
#include "support/folder_snapshot.h"
#include "support/killed_save.h"
#include "support/scoped_umask.h"
#include "support/scratch_disk.h"
#include "support/traced_child.h"

using namespace fw;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        root_ = FolderItem(tmp_.path());
    }
    FolderItem writeFile(const QString& name, const QByteArray& bytes)
    {
        const FolderItem f = root_.child(name);
        QFile file(f.path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return f;
    }
    // A new folder in the test's folder; the first one made by
    // dataFolder() stands for the data folder (the owner-only folder).
    FolderItem newFolder(const QString& name)
    {
        const FolderItem folder = root_.child(name);
        EXPECT_TRUE(folder.createAsFolder());
        return folder;
    }
    FolderItem dataFolder()
    {
        const FolderItem data = newFolder(u"data"_qs);
        setOwnerOnlyFolder(data);
        return data;
    }
    QStringList entryNames(const FolderItem& folder) const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir tmp_;
    FolderItem root_;
};

TEST_F(FilesTest, ChildRefusesNamesThatLeaveTheFolder)
{
    for (const QString& bad : { u""_qs, u"."_qs, u".."_qs, u"../x"_qs, u"a/b"_qs, u"/"_qs, u"/etc"_qs,
                                QStringLiteral("a") + QChar(0) + u"b"_qs })
        EXPECT_TRUE(root_.child(bad).isNil()) << bad.toStdString();
    EXPECT_TRUE(FolderItem().child(u"a"_qs).isNil());

    const FolderItem c = root_.child(u"..data"_qs); // dots inside a name are fine
    ASSERT_FALSE(c.isNil());
    EXPECT_EQ(c.parent(), root_);
    EXPECT_EQ(c.name(), u"..data");
    EXPECT_EQ(c.path(), tmp_.path() + u"/..data"_qs);
    EXPECT_FALSE(c.exists());

    EXPECT_EQ(FolderItem(u"/"_qs).name(), u"");
    EXPECT_TRUE(FolderItem(u"/"_qs).parent().isNil());
    EXPECT_EQ(FolderItem(u"/"_qs).child(u"tmp"_qs).path(), u"/tmp");
    EXPECT_EQ(FolderItem(u"/a/b/../c/"_qs).path(), u"/a/c");
    EXPECT_TRUE(FolderItem(QString()).isNil());
}

TEST_F(FilesTest, ItemsSortIgnoringCaseAndResolveLinks)
{
    writeFile(u"beta.txt"_qs, "b");
    writeFile(u"Alpha.txt"_qs, "a");
    writeFile(u"alpha.txt"_qs, "a2");
    writeFile(u"Gamma.png"_qs, "g");
    ASSERT_TRUE(root_.child(u"delta"_qs).createAsFolder());
    ASSERT_EQ(::symlink((tmp_.path() + u"/beta.txt"_qs).toLocal8Bit().constData(),
                        (tmp_.path() + u"/Cee-link"_qs).toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink("/nonexistent/target", (tmp_.path() + u"/broken"_qs).toLocal8Bit().constData()), 0);

    QStringList trueNames;
    for (const FolderItem& f : root_.trueItems())
        trueNames << f.name();
    EXPECT_EQ(trueNames, (QStringList { u"Alpha.txt"_qs, u"alpha.txt"_qs, u"beta.txt"_qs, u"broken"_qs, u"Cee-link"_qs,
                                        u"delta"_qs, u"Gamma.png"_qs }));
    EXPECT_EQ(root_.trueCount(), 7);

    // item() follows the link to its target and skips the broken one.
    ASSERT_EQ(root_.count(), 6);
    EXPECT_EQ(root_.item(1).name(), u"Alpha.txt");
    EXPECT_EQ(root_.item(4).name(), u"beta.txt"); // the link's target
    EXPECT_FALSE(root_.item(4).isSymLink());
    EXPECT_TRUE(root_.trueItem(5).isSymLink());
    EXPECT_TRUE(root_.item(0).isNil());
    EXPECT_TRUE(root_.item(7).isNil());
    EXPECT_TRUE(root_.item(5).isDirectory());

    EXPECT_EQ(root_.findChildIgnoringCase(u"GAMMA.PNG"_qs).name(), u"Gamma.png");
    EXPECT_EQ(root_.findChildIgnoringCase(u"alpha.txt"_qs).name(), u"alpha.txt"); // exact first
    EXPECT_EQ(root_.findChildIgnoringCase(u"ALPHA.txt"_qs).name(), u"Alpha.txt");
    EXPECT_TRUE(root_.findChildIgnoringCase(u"missing"_qs).isNil());
    EXPECT_TRUE(root_.findChildIgnoringCase(u".."_qs).isNil());
}

TEST_F(FilesTest, CreateRemoveAndCopy)
{
    const FolderItem folder = root_.child(u"Backups"_qs);
    ASSERT_TRUE(folder.createAsFolder());
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(posixMode(folder.path()), 0700);
    EXPECT_FALSE(folder.createAsFolder());                                  // already there
    EXPECT_FALSE(root_.child(u"no"_qs).child(u"deep"_qs).createAsFolder()); // one level only

    const FolderItem src = writeFile(u"Prefs.txt"_qs, "new data\r");
    QFile::setPermissions(src.path(), QFile::ReadOwner | QFile::WriteOwner);
    const FolderItem old = writeFile(u"Copy.txt"_qs, "old");
    EXPECT_EQ(src.length(), 9);

    ASSERT_TRUE(src.copyFileTo(old)); // QFile::copy would refuse to overwrite
    EXPECT_EQ(old.readAll(), QByteArray("new data\r"));
    ASSERT_TRUE(src.copyFileTo(folder)); // into a folder, same name
    EXPECT_EQ(folder.child(u"Prefs.txt"_qs).readAll(), QByteArray("new data\r"));
    EXPECT_EQ(posixMode(folder.child(u"Prefs.txt"_qs).path()), 0600);
    EXPECT_EQ(entryNames(folder), QStringList { u"Prefs.txt"_qs }); // no temporary left
    EXPECT_FALSE(root_.child(u"missing"_qs).copyFileTo(old));

    EXPECT_FALSE(folder.remove()); // not empty
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.child(u"Prefs.txt"_qs).remove());
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(FolderItem().remove());

    bool ok = true;
    EXPECT_EQ(root_.child(u"missing"_qs).readAll(&ok), QByteArray());
    EXPECT_FALSE(ok);
}

TEST_F(FilesTest, PathTextJoinsNamesWithColons)
{
    const FolderItem f = root_.child(u"Team.qnd"_qs);
    EXPECT_EQ(folderItemPathText(f), QString(tmp_.path() + u"/Team.qnd"_qs).replace(u'/', u':'));
    EXPECT_EQ(folderItemPathText(f).replace(u':', u'/'), f.path());
    EXPECT_EQ(folderItemPathText(root_).replace(u':', u'/'), root_.path() + u'/');
    EXPECT_EQ(folderItemPathText(FolderItem(u"/"_qs)), u":");
    EXPECT_EQ(folderItemPathText(FolderItem()), u"");
}

TEST_F(FilesTest, AtomicReplaceWritesOwnerOnlyAndLeavesNoTemporary)
{
    // The folder stands for the data folder.
    setOwnerOnlyFolder(root_);
    const FolderItem f = writeFile(u"Prefs.txt"_qs, "old");
    QFile::setPermissions(f.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QString error = u"stale"_qs;
    ASSERT_TRUE(atomicReplace(f, QByteArray("new\rcontent"), &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(f.readAll(), QByteArray("new\rcontent"));
    EXPECT_EQ(posixMode(f.path()), 0600);
    EXPECT_EQ(entryNames(root_), QStringList { u"Prefs.txt"_qs });

    const FolderItem fresh = root_.child(u"QNServer.txt"_qs);
    ASSERT_TRUE(atomicReplace(fresh, QByteArray()));
    EXPECT_TRUE(fresh.exists());
    EXPECT_EQ(fresh.length(), 0);
    EXPECT_EQ(posixMode(fresh.path()), 0600);
}

TEST_F(FilesTest, AtomicReplaceFailureKeepsTheOldFile)
{
    // A parent that is a file: nothing can be created there, even as root.
    const FolderItem notAFolder = writeFile(u"plain"_qs, "x");
    QString error;
    EXPECT_FALSE(atomicReplace(notAFolder.child(u"Prefs.txt"_qs), "data", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(atomicReplace(FolderItem(), "data"));
    // A target that is a folder stays a folder.
    const FolderItem folder = root_.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(folder.createAsFolder());
    EXPECT_FALSE(atomicReplace(folder, "data"));
    EXPECT_TRUE(folder.isDirectory());

    // A write that fails half way (the file size limit stands in for a full
    // disk, and holds for root too): the old content stays whole, for a
    // content larger than the write buffer and for one that fits in it.
    const FolderItem data = writeFile(u"Data.txt"_qs, "old content");
    for (const qsizetype size : { qsizetype(64 * 1024), qsizetype(700) }) {
        SCOPED_TRACE(size);
        bool replaced = true;
        {
            testenv::FileSizeLimit limit(64);
            replaced = atomicReplace(data, QByteArray(size, 'n'), &error);
        }
        EXPECT_FALSE(replaced);
        EXPECT_TRUE(error.contains(u"the file is too large"_qs)) << error.toStdString();
        EXPECT_EQ(data.readAll(), QByteArray("old content"));
    }
    EXPECT_EQ(entryNames(root_), (QStringList { u"Data.txt"_qs, u"plain"_qs, u"Prefs.txt"_qs }));

    // The same for a copy over an existing file.
    const FolderItem source = writeFile(u"Source.txt"_qs, QByteArray(700, 's'));
    bool copied = true;
    {
        testenv::FileSizeLimit limit(64);
        copied = source.copyFileTo(data);
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(data.readAll(), QByteArray("old content"));
}

// Who may read what the program writes: in the data folder (the owner-only
// folder) and below it only the owner, whatever the umask and whatever the
// road; elsewhere what the umask gives, as for any program's file.
TEST_F(FilesTest, EveryWayOfWritingAFileGivesTheRightsOfItsPlace)
{
    testenv::ScopedUmask umask(022);
    const FolderItem data = root_.child(u"data"_qs);
    const FolderItem backups = data.child(u"Backups"_qs);
    const FolderItem documents = root_.child(u"Documents"_qs);
    ASSERT_TRUE(data.createAsFolder());
    ASSERT_TRUE(backups.createAsFolder());
    ASSERT_TRUE(QDir().mkdir(documents.path()));
    // The data folder named through a link: a file chosen by its real path
    // is inside all the same.
    const FolderItem link = root_.child(u"link"_qs);
    ASSERT_TRUE(QFile::link(data.path(), link.path()));
    setOwnerOnlyFolder(link);
    const FolderItem source = writeFile(u"source.txt"_qs, "copied");
    QFile::setPermissions(source.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const struct {
        const char* road;
        std::function<bool(const FolderItem&)> write;
    } roads[] = {
        { "atomicReplace", [](const FolderItem& f) { return atomicReplace(f, "bytes"); } },
        { "copyFileTo", [&](const FolderItem& f) { return source.copyFileTo(f); } },
        { "createTextFile", [](const FolderItem& f) { return f.createTextFile() != nullptr; } },
        { "appendToTextFile", [](const FolderItem& f) { return f.appendToTextFile() != nullptr; } },
        { "createBinaryFile", [](const FolderItem& f) { return f.createBinaryFile() != nullptr; } },
        { "append stream", [](const FolderItem& f) { return BinaryStream::open(f, BinaryStream::Append) != nullptr; } },
    };
    const struct {
        FolderItem folder;
        int mode;
    } places[] = {
        { data, 0600 },
        { backups, 0600 },
        { documents, 0644 },
    };
    for (const auto& place : places)
        for (const auto& road : roads) {
            const FolderItem file = place.folder.child(QString::fromLatin1(road.road) + u".txt"_qs);
            ASSERT_TRUE(road.write(file)) << road.road;
            EXPECT_EQ(posixMode(file.path()), place.mode) << road.road << " in " << place.folder.name().toStdString();
        }

    // A file an older build left readable by others is narrowed when the
    // program writes it again; a file of the user's elsewhere keeps what
    // the user gave it.
    const FolderItem oldLog = data.child(u"DistributionLog.txt"_qs);
    const FolderItem oldNews = data.child(u"News.txt"_qs);
    const FolderItem export_ = documents.child(u"Team.qne"_qs);
    for (const FolderItem& f : { oldLog, oldNews, export_ }) {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QFile::setPermissions(export_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(oldLog.openAsBinaryFile(true));
    ASSERT_TRUE(atomicReplace(oldNews, "news"));
    ASSERT_TRUE(atomicReplace(export_, "services"));
    EXPECT_EQ(posixMode(oldLog.path()), 0600);
    EXPECT_EQ(posixMode(oldNews.path()), 0600);
    EXPECT_EQ(posixMode(export_.path()), 0640);
}

// The clean-up of killed saves removes what the program's own saves left in
// the folder a save writes to, and nothing else: every other entry stays as
// it was, byte for byte, whatever its name (a copy the user named like a
// temporary, an older build's temporary, which looks the same), its kind
// or its owner. Outside the data folder nothing is ever cleaned.
TEST_F(FilesTest, TheCleanUpOfKilledSavesRemovesOnlyTheProgramsOwnTemporaries)
{
    const FolderItem data = dataFolder();
    const FolderItem elsewhere = newFolder(u"elsewhere"_qs);
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(prefs, "old data"));
    const FolderItem usersFile = elsewhere.child(u"Notes.txt"_qs);
    ASSERT_TRUE(atomicReplace(usersFile, "the user's notes"));

    enum class Kind { File, Link, Folder, Fifo, OtherUsers, SecondName };
    const struct {
        const char* name;
        Kind kind;
        bool removed;
    } rows[] = {
        // The user's copies, named as users name them.
        { "Prefs.txt.Backup", Kind::File, false },
        { "Prefs.txt.OLD001", Kind::File, false },
        { "Prefs.txt.2024v1", Kind::File, false },
        { "Prefs.txt.backup", Kind::File, false },
        // An older build's temporary cannot be told from those.
        { "Prefs.txt.a1B2c3", Kind::File, false },
        { "Prefs.txt.ZZZZZZ", Kind::File, false },
        // Nearly the mark.
        { "quendrel-save.Prefs.txt.a1B2c3", Kind::File, false },
        { ".quendrel-save.Prefs.txt.a1B2c", Kind::File, false },
        { ".quendrel-save.Prefs.txt.a1-2c3", Kind::File, false },
        { ".quendrel-save.Prefs.txt.a1B2c3.old", Kind::File, false },
        { ".quendrel-save.Prefs.txt", Kind::File, false },
        { ".Quendrel-Save.Prefs.txt.a1B2c3", Kind::File, false },
        // The mark on what no save makes.
        { ".quendrel-save.Prefs.txt.Link01", Kind::Link, false },
        { ".quendrel-save.Prefs.txt.Fold01", Kind::Folder, false },
        { ".quendrel-save.Prefs.txt.Fifo01", Kind::Fifo, false },
        { ".quendrel-save.Prefs.txt.User01", Kind::OtherUsers, false },
        { ".quendrel-save.Prefs.txt.Name01", Kind::SecondName, false },
        // The mark for another file: that file's own save removes it.
        { ".quendrel-save.QNServer.txt.a1B2c3", Kind::File, false },
        // What a save of the data file leaves.
        { ".quendrel-save.Prefs.txt.a1B2c3", Kind::File, true },
    };
    // First the killed save, whose own start would clean what the rows
    // plant.
    QStringList removed = testenv::leaveKilledSave(prefs);
    ASSERT_EQ(removed.size(), 1);
    const auto put = [](const FolderItem& file, const QByteArray& bytes) {
        QFile out(file.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    const bool mayChown = ::geteuid() == 0;
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QByteArray path = QFile::encodeName(data.child(name).path());
        switch (row.kind) {
        case Kind::File: put(data.child(name), "a copy: " + QByteArray(row.name)); break;
        case Kind::Link:
            ASSERT_EQ(::symlink(QFile::encodeName(usersFile.path()).constData(), path.constData()), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(data.child(name).createAsFolder());
            ASSERT_TRUE(atomicReplace(data.child(name).child(u"inside.txt"_qs), "inside"));
            break;
        case Kind::Fifo: ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); break;
        case Kind::OtherUsers:
            if (!mayChown)
                continue;
            put(data.child(name), "another user's");
            ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
            break;
        case Kind::SecondName:
            ASSERT_EQ(::link(QFile::encodeName(usersFile.path()).constData(), path.constData()), 0);
            break;
        }
        if (row.removed)
            removed << name;
    }

    const QStringList dataFile { u"Prefs.txt"_qs };
    testenv::FolderSnapshot expected = testenv::folderSnapshot(data, dataFile + removed);
    const testenv::FolderSnapshot elsewhereBefore = testenv::folderSnapshot(elsewhere);

    // The save of the data file.
    ASSERT_TRUE(atomicReplace(prefs, "saved"));
    EXPECT_EQ(prefs.readAll(), QByteArray("saved"));
    EXPECT_EQ(testenv::folderSnapshot(data, dataFile), expected);
    EXPECT_EQ(testenv::folderSnapshot(elsewhere), elsewhereBefore);

    // The start-up's clean-up, for every file's temporaries: the other
    // file's goes now, and still nothing else.
    expected.erase(".quendrel-save.QNServer.txt.a1B2c3");
    EXPECT_EQ(removeSaveTemporaries(data, [](const QString&) { return true; }), 1);
    EXPECT_EQ(testenv::folderSnapshot(data, dataFile), expected);
    EXPECT_EQ(testenv::folderSnapshot(elsewhere), elsewhereBefore);

    // In a folder of the user's, a killed export's temporary stays with
    // everything else: only the data folder is the program's own.
    const FolderItem export_ = elsewhere.child(u"Export.csv"_qs);
    ASSERT_TRUE(atomicReplace(export_, "exported"));
    ASSERT_EQ(testenv::leaveKilledSave(export_).size(), 1);
    const testenv::FolderSnapshot users = testenv::folderSnapshot(elsewhere, { export_.name() });
    ASSERT_TRUE(atomicReplace(export_, "exported again"));
    EXPECT_EQ(testenv::folderSnapshot(elsewhere, { export_.name() }), users);
}

// Another program's save of a file, begun in a child process and stopped
// between its writes until finish() lets it write the rest and rename.
class OtherProgramsSave {
public:
    explicit OtherProgramsSave(const FolderItem& file)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            FileReplacement save(file);
            char go = 0;
            const bool begun = save.open(nullptr) && save.write("the other's ", nullptr);
            (void)!::write(fromChild[1], begun ? "w" : "f", 1);
            (void)!::read(toChild[0], &go, 1);
            QString error;
            const bool saved = save.write("whole save", &error) && save.commit(&error);
            const QByteArray said = error.toUtf8();
            (void)!::write(fromChild[1], said.constData(), size_t(said.size()));
            ::_exit(saved ? 0 : 1);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        go_ = toChild[1];
        said_ = fromChild[0];
        char begun = 0;
        begun_ = pid_ > 0 && ::read(said_, &begun, 1) == 1 && begun == 'w';
    }
    ~OtherProgramsSave()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(go_);
        ::close(said_);
    }
    OtherProgramsSave(const OtherProgramsSave&) = delete;
    OtherProgramsSave& operator=(const OtherProgramsSave&) = delete;

    // Its temporary is made, and half written.
    bool begun() const { return begun_; }
    // Lets it end its save: empty when it saved, else what it said.
    std::string finish()
    {
        if (pid_ <= 0 || ::write(go_, "g", 1) != 1)
            return "no save";
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        char said[512] = {};
        (void)!::read(said_, said, sizeof said - 1);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "failed: " + std::string(said);
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    int said_ = -1;
    bool begun_ = false;
};

// A save that is still writing its temporary holds it locked: no clean-up
// takes it for a killed save's, neither the start-up's nor the one at the
// start of another save of the file, whether the saver is another program
// or this one, and the save ends in its rename as if nothing had looked.
// Once the saver is gone, killed half-way, its lock is gone too and the
// next clean-up removes what it left.
TEST_F(FilesTest, ATemporaryALiveSaveHoldsOutlastsEveryCleanUp)
{
    const FolderItem data = dataFolder();
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(prefs, "old data"));
    const auto all = [](const QString&) { return true; };
    const auto temporaries = [&] {
        QStringList names = entryNames(data);
        names.removeAll(prefs.name());
        return names;
    };

    // Another program's save, stopped between its writes.
    OtherProgramsSave other(prefs);
    ASSERT_TRUE(other.begun());
    const QStringList writing = temporaries();
    ASSERT_EQ(writing.size(), 1);

    EXPECT_EQ(removeSaveTemporaries(data, all), 0);
    {
        // A save of this program's own, whose start cleans the same file's.
        FileReplacement own(prefs);
        ASSERT_TRUE(own.open(nullptr));
        EXPECT_TRUE(data.child(writing[0]).exists());
        // ... and the clean-up while this one writes keeps both.
        EXPECT_EQ(removeSaveTemporaries(data, all), 0);
        EXPECT_EQ(temporaries().size(), 2);
        own.cancel();
    }
    EXPECT_EQ(temporaries(), writing);

    EXPECT_EQ(other.finish(), "");
    EXPECT_EQ(prefs.readAll(), QByteArray("the other's whole save"));
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(u' ').toStdString();

    // Killed half-way, its lock is gone with it.
    const QStringList killed = testenv::leaveKilledSave(prefs);
    ASSERT_EQ(killed.size(), 1);
    EXPECT_EQ(removeSaveTemporaries(data, all), 1);
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_EQ(prefs.readAll(), QByteArray("the other's whole save"));
}

// A network file system that locks (NFS) takes an exclusive lock only
// through a descriptor open for writing: the clean-up still tells a killed
// save's temporary, which goes, from one that a live save holds, which
// stays.
TEST_F(FilesTest, OnANetworkFileSystemTheCleanUpStillTellsAKilledSaveFromALiveOne)
{
    const FolderItem data = dataFolder();
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    testenv::NetworkLocks network;
    ASSERT_TRUE(atomicReplace(prefs, "old data"));
    OtherProgramsSave live(prefs);
    ASSERT_TRUE(live.begun());
    // A save killed since, whose start kept the live one's temporary.
    const QStringList killed = testenv::leaveKilledSave(prefs);
    ASSERT_EQ(killed.size(), 1);
    QStringList left = entryNames(data);
    left.removeAll(killed[0]);

    EXPECT_EQ(removeSaveTemporaries(data, [](const QString&) { return true; }), 1);
    EXPECT_EQ(entryNames(data), left);
    EXPECT_EQ(live.finish(), "");
    EXPECT_EQ(prefs.readAll(), QByteArray("the other's whole save"));
}

// The most hostile moment for a save: another program's clean-up opens and
// locks its temporary after the save has made it and before the save has
// locked it, and removes it. The save sees that its file is gone, makes
// another, and ends in its rename all the same.
TEST_F(FilesTest, ACleanUpBetweenATemporarysMakingAndItsLockDoesNotBreakTheSave)
{
    const FolderItem data = dataFolder();
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(prefs, "old data"));
    int removed = -1;
    const testenv::TracedRun run = testenv::traceChild(
        [&] {
            QString error;
            return atomicReplace(prefs, "the child's save", &error) ? QByteArray("saved") : error.toUtf8();
        },
        [&](int, const testenv::SystemCall& call) {
            // The child stands at the entry of its first lock.
            if (removed < 0 && call.number == SYS_flock)
                removed = removeSaveTemporaries(data, [](const QString&) { return true; });
            return testenv::Act::Run;
        });
    if (!run.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(run.result.toStdString(), "saved");
    EXPECT_EQ(prefs.readAll().toStdString(), "the child's save");
    EXPECT_EQ(entryNames(data), QStringList { prefs.name() });
}

// On a file system that cannot lock, a save is made all the same, and a
// temporary that cannot be locked is never taken for a killed save's.
TEST_F(FilesTest, WithoutLocksASaveIsMadeAndNoTemporaryIsRemoved)
{
    const FolderItem data = dataFolder();
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(prefs, "old data"));
    ASSERT_EQ(testenv::leaveKilledSave(prefs).size(), 1);
    {
        testenv::FailingLocks noLocks(ENOLCK);
        ASSERT_TRUE(atomicReplace(prefs, "saved"));
        EXPECT_EQ(removeSaveTemporaries(data, [](const QString&) { return true; }), 0);
    }
    EXPECT_EQ(prefs.readAll(), QByteArray("saved"));
    EXPECT_EQ(entryNames(data).size(), 2);
    EXPECT_EQ(removeSaveTemporaries(data, [](const QString&) { return true; }), 1);
}

// A data file that is a symbolic link into another folder: a save replaces
// the file the link points to and keeps the link, and neither the save nor
// the start-up's clean-up touches anything else in that folder, even files
// that wear the temporaries' mark.
TEST_F(FilesTest, ADataFileThatIsALinkIsSavedThroughItAndItsFolderIsNeverCleaned)
{
    const FolderItem data = dataFolder();
    const FolderItem other = newFolder(u"other"_qs);
    const FolderItem real = other.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(real, "old data"));
    const FolderItem prefs = data.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(QFile::link(real.path(), prefs.path()));
    for (const char* name : { "Prefs.txt.a1B2c3", "Prefs.txt.ZZZZZZ", "Prefs.txt.Backup",
                              ".quendrel-save.Prefs.txt.a1B2c3", ".quendrel-save.QNServer.txt.a1B2c3" }) {
        QFile file(other.child(QString::fromLatin1(name)).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // A save killed there leaves its temporary there, for the user.
    ASSERT_EQ(testenv::leaveKilledSave(prefs, other).size(), 1);
    const testenv::FolderSnapshot before = testenv::folderSnapshot(other, { real.name() });

    ASSERT_TRUE(atomicReplace(prefs, "saved"));
    removeSaveTemporaries(data, [](const QString&) { return true; });
    EXPECT_TRUE(prefs.isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(prefs.path()), real.path());
    EXPECT_EQ(real.readAll(), QByteArray("saved"));
    EXPECT_EQ(posixMode(real.path()), 0600); // the data file's rights, wherever it lies
    EXPECT_EQ(testenv::folderSnapshot(other, { real.name() }), before);
    EXPECT_EQ(entryNames(data), QStringList { u"Prefs.txt"_qs });
}

// Every temporary a save makes wears the mark, for the clean-up to know it
// again, and hides among the folder's dot files; one that is not committed
// takes itself away. A target whose name leaves no room for the mark is
// saved all the same.
TEST_F(FilesTest, EveryTemporaryASaveMakesWearsTheMark)
{
    setOwnerOnlyFolder(root_);
    const FolderItem prefs = root_.child(u"Prefs.txt"_qs);
    for (int i = 0; i < 200; ++i) {
        FileReplacement save(prefs);
        ASSERT_TRUE(save.open(nullptr));
        const QStringList made = entryNames(root_);
        ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
        EXPECT_TRUE(made[0].startsWith(u".quendrel-save."_qs)) << made[0].toStdString();
        EXPECT_EQ(saveTemporaryTarget(made[0]), u"Prefs.txt"_qs) << made[0].toStdString();
    }
    EXPECT_TRUE(entryNames(root_).isEmpty());

    for (const QString& longest : { QString(255, u'n'), QString(127, u'\u00e9') + u"n"_qs }) {
        const FolderItem file = root_.child(longest);
        ASSERT_TRUE(atomicReplace(file, "first"));
        ASSERT_TRUE(atomicReplace(file, "second"));
        EXPECT_EQ(file.readAll(), QByteArray("second"));
        EXPECT_EQ(entryNames(root_), QStringList { longest });
        ASSERT_TRUE(file.remove());
    }
}

TEST_F(FilesTest, AFolderOthersMayEnterIsNarrowedToItsOwner)
{
    const struct {
        int mode;
        FolderNarrowing outcome;
        int after;
    } rows[] = {
        { 0755, FolderNarrowing::Narrowed, 0700 },         { 0750, FolderNarrowing::Narrowed, 0700 },
        { 0711, FolderNarrowing::Narrowed, 0700 },         { 0777, FolderNarrowing::Narrowed, 0700 },
        { 0700, FolderNarrowing::AlreadyOwnerOnly, 0700 },
    };
    for (const auto& row : rows) {
        const FolderItem folder = root_.child(QString::number(row.mode, 8));
        ASSERT_TRUE(QDir().mkdir(folder.path()));
        ASSERT_EQ(::chmod(folder.path().toLocal8Bit().constData(), mode_t(row.mode)), 0);
        EXPECT_EQ(narrowFolderToOwnerOnly(folder), row.outcome) << QString::number(row.mode, 8).toStdString();
        EXPECT_EQ(posixMode(folder.path()), row.after) << QString::number(row.mode, 8).toStdString();
    }
    EXPECT_EQ(narrowFolderToOwnerOnly(root_.child(u"missing"_qs)), FolderNarrowing::AlreadyOwnerOnly);
}

// A failed save says what happened in words, from the operating system's
// error: Qt's text for a full disk is "Unknown error".
TEST(SaveErrors, TheOperatingSystemsErrorInWords)
{
    const struct {
        int code;
        const char* words;
    } cases[] = {
        { ENOSPC, "the disk is full" },
        { EDQUOT, "the disk quota is used up" },
        { EROFS, "the disk is read-only" },
        { EACCES, "the folder is read-only or may not be written by this user" },
        { EFBIG, "the file is too large" },
        { EISDIR, "there is a folder in its place" },
        { ENOENT, "its folder does not exist" },
        { 0, "Qt's text" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::reasonFor(c.code, u"Qt's text"_qs).toStdString(), c.words) << c.code;
    EXPECT_FALSE(fw::reasonFor(EIO, u"Unknown error"_qs).contains(u"Unknown"_qs));
}

// On a real full disk where the test may make one (a small tmpfs).
TEST_F(FilesTest, AFullDiskIsReportedAsFullAndKeepsTheOldFile)
{
    const FolderItem disk = root_.child(u"disk"_qs);
    ASSERT_TRUE(disk.createAsFolder());
    testenv::ScratchDisk scratch(disk.path(), u"64k"_qs);
    if (!scratch.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    const FolderItem data = disk.child(u"Prefs.txt"_qs);
    ASSERT_TRUE(atomicReplace(data, "old content"));
    QString error;
    const bool replaced = atomicReplace(data, QByteArray(256 * 1024, 'n'), &error);
    const QByteArray after = data.readAll();
    const QStringList left = entryNames(disk);
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(error.contains(u"the disk is full"_qs)) << error.toStdString();
    EXPECT_EQ(after, QByteArray("old content"));
    EXPECT_EQ(left, QStringList { u"Prefs.txt"_qs });
}

// A move onto another disk (a folder of the data folder that is a link onto
// another file system) cannot be a rename: the file arrives whole, with the
// rights of its place, and only then leaves; on a disk too full for it, it
// stays where it was, whole, and nothing of it is left there. A link or a
// folder stays, and no move goes over an item that is there already, on
// the same disk or another.
TEST_F(FilesTest, AMoveOntoAnotherDiskCarriesTheWholeFileOrLeavesIt)
{
    testenv::ScopedUmask umask(022);
    const FolderItem data = dataFolder();
    const FolderItem disk = newFolder(u"disk"_qs);
    testenv::ScratchDisk scratch(disk.path(), u"64k"_qs);
    if (!scratch.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    const FolderItem backups = data.child(u"Backups"_qs);
    ASSERT_TRUE(QFile::link(disk.path(), backups.path()));
    const FolderItem there = writeFile(u"there.txt"_qs, "there already");

    enum class Kind { File, Link, Folder };
    const struct {
        const char* road;
        Kind kind;
        FolderItem from;
        FolderItem to;
        qsizetype size;
        int sourceMode;
        bool moves;
        int mode; // of the moved file
    } rows[] = {
        { "into the data folder's link", Kind::File, data.child(u"Prefs.txt"_qs), backups.child(u"Prefs.txt"_qs),
          20 * 1024, 0600, true, 0600 },
        { "onto the disk, from elsewhere", Kind::File, root_.child(u"notes.txt"_qs), disk.child(u"notes.txt"_qs),
          20 * 1024, 0640, true, 0640 },
        { "onto a disk too full for it", Kind::File, data.child(u"Prefs.txt"_qs), backups.child(u"Prefs.txt"_qs),
          100 * 1024, 0600, false, 0 },
        { "over a file there", Kind::File, data.child(u"Prefs.txt"_qs), there, 100, 0600, false, 0 },
        { "over a file on the disk", Kind::File, data.child(u"Prefs.txt"_qs), backups.child(u"there.txt"_qs), 100, 0600,
          false, 0 },
        { "a link", Kind::Link, data.child(u"Prefs.txt"_qs), backups.child(u"Prefs.txt"_qs), 0, 0, false, 0 },
        { "a folder", Kind::Folder, data.child(u"Old"_qs), backups.child(u"Old"_qs), 0, 0, false, 0 },
    };
    ASSERT_TRUE(atomicReplace(backups.child(u"there.txt"_qs), "on the disk already"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.road);
        const QByteArray content(row.size, 'm');
        const QByteArray path = QFile::encodeName(row.from.path());
        switch (row.kind) {
        case Kind::File:
            ASSERT_TRUE(atomicReplace(row.from, content));
            ASSERT_EQ(::chmod(path.constData(), mode_t(row.sourceMode)), 0);
            break;
        case Kind::Link: ASSERT_EQ(::symlink(QFile::encodeName(there.path()).constData(), path.constData()), 0); break;
        case Kind::Folder:
            ASSERT_TRUE(row.from.createAsFolder());
            ASSERT_TRUE(atomicReplace(row.from.child(u"inside.txt"_qs), "inside"));
            break;
        }
        const testenv::FolderSnapshot from = testenv::folderSnapshot(row.from.parent());
        const testenv::FolderSnapshot to = testenv::folderSnapshot(row.to.parent());

        EXPECT_EQ(row.from.moveTo(row.to), row.moves);
        if (row.moves) {
            EXPECT_FALSE(QFileInfo::exists(row.from.path()));
            EXPECT_EQ(row.to.readAll(), content);
            EXPECT_EQ(posixMode(row.to.path()), row.mode);
            ASSERT_TRUE(row.to.remove());
        } else {
            // Whole contents compared without printing them.
            EXPECT_TRUE(testenv::folderSnapshot(row.from.parent()) == from) << "the item did not stay as it was";
            EXPECT_TRUE(testenv::folderSnapshot(row.to.parent()) == to) << "something was left at the target";
            ASSERT_TRUE(row.kind == Kind::Folder ? QDir(row.from.path()).removeRecursively() : row.from.remove());
        }
    }
}

// A folder its user may write in but not read (a drop folder) cannot be
// opened to be flushed: a save there that says it is done has flushed its
// disk after the rename all the same, and the export is whole.
TEST_F(FilesTest, ASaveIntoAFolderItsUserMayNotReadIsFlushedAllTheSame)
{
    // On a small disk of its own where one can be mounted: the whole of it
    // is what gets flushed.
    const FolderItem disk = newFolder(u"disk"_qs);
    testenv::ScratchDisk scratch(disk.path(), u"64k"_qs);
    const FolderItem drop = disk.child(u"drop"_qs);
    ASSERT_TRUE(drop.createAsFolder());
    const QByteArray dropPath = QFile::encodeName(drop.path());
    const bool asRoot = ::geteuid() == 0;
    // Root reads every folder: the save runs as another user then.
    if (asRoot) {
        for (const FolderItem& folder : { root_, disk })
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
        ASSERT_EQ(::chown(dropPath.constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(dropPath.constData(), 0300), 0);
    const FolderItem export_ = drop.child(u"Export.csv"_qs);
    const testenv::TracedRun save = testenv::traceChild(
        [&] {
            if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return QByteArray("no other user");
            QString error;
            return atomicReplace(export_, "exported", &error) ? QByteArray("saved") : error.toUtf8();
        },
        [](int, const testenv::SystemCall&) { return testenv::Act::Run; });
    if (!save.traced)
        GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_EQ(save.result, "saved");
    const auto rename = std::find_if(save.calls.rbegin(), save.calls.rend(), testenv::isRename);
    ASSERT_NE(rename, save.calls.rend()) << "no rename seen";
    EXPECT_TRUE(std::any_of(save.calls.rbegin(), rename, [](const testenv::SystemCall& call) {
        return call.number == SYS_syncfs || call.number == SYS_sync;
    })) << "nothing was flushed after the rename";
    ASSERT_EQ(::chmod(dropPath.constData(), 0700), 0);
    EXPECT_EQ(export_.readAll(), QByteArray("exported"));
}

TEST_F(FilesTest, TextInputSplitsAtCrLfAndCrLf)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        // clang-format off
        {"a\rb\nc\r\nd", {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
        {"a\r\rb\r", {u"a"_qs, u""_qs, u"b"_qs}},
        {"a\n\r\nb", {u"a"_qs, u""_qs, u"b"_qs}},
        {"\r\n", {u""_qs}},
        {"", {}},
        {"caf\xC3\xA9\r\xC2\xAC", {u"café"_qs, u"\u00AC"_qs}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const FolderItem f = writeFile(u"in.txt"_qs, c.bytes);
        auto in = f.openAsTextFile();
        ASSERT_TRUE(in);
        QStringList lines;
        while (!in->eof())
            lines << in->readLine();
        EXPECT_EQ(lines, c.lines);
    }

    // A CR LF that straddles the read buffer's edge is one line end.
    QByteArray big(64 * 1024 - 1, 'x');
    big += "\r\nnext";
    auto in = writeFile(u"big.txt"_qs, big).openAsTextFile();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->readLine().size(), 64 * 1024 - 1);
    EXPECT_EQ(in->readLine(), u"next");
    EXPECT_TRUE(in->eof());

    // readAll hands back the rest undecoded, CRs and a lone legacy byte kept.
    in = writeFile(u"raw.txt"_qs, "first\rsecond\r\xC2tail").openAsTextFile();
    EXPECT_EQ(in->readLine(), u"first");
    EXPECT_EQ(in->readAll(), QByteArray("second\r\xC2tail"));
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(root_.child(u"missing"_qs).openAsTextFile());
    EXPECT_FALSE(root_.openAsTextFile());
}

TEST_F(FilesTest, TextOutputWritesExactlyWhatItIsGiven)
{
    const FolderItem f = root_.child(u"out.txt"_qs);
    auto out = f.createTextFile();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write(u"a\rb\r\nc\n\u00AC"_qs));
    out->close();
    EXPECT_EQ(f.readAll(), QByteArray("a\rb\r\nc\n\xC2\xAC"));

    out = f.appendToTextFile();
    ASSERT_TRUE(out);
    out->write(u"+"_qs);
    out->close();
    EXPECT_EQ(f.readAll(), QByteArray("a\rb\r\nc\n\xC2\xAC+"));

    out = f.createTextFile(); // truncates
    out->write(u"z"_qs);
    out.reset();
    EXPECT_EQ(f.readAll(), QByteArray("z"));
}

TEST_F(FilesTest, BinaryStreamModes)
{
    const FolderItem log = root_.child(u"DistributionLog.txt"_qs);
    EXPECT_FALSE(log.openAsBinaryFile(true)); // ReadWrite needs an existing file
    auto s = BinaryStream::open(log, BinaryStream::Append);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->write("one\r"));
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(log.readAll(), QByteArray("one\r")); // visible before close
    s->close();
    s = BinaryStream::open(log, BinaryStream::Append);
    s->write("two\r");
    EXPECT_EQ(s->length(), 8);
    s->close();
    EXPECT_EQ(log.readAll(), QByteArray("one\rtwo\r"));

    s = log.openAsBinaryFile(true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->position(), 0);
    EXPECT_EQ(s->read(3), QByteArray("one"));
    EXPECT_EQ(s->position(), 3);
    ASSERT_TRUE(s->setPosition(4));
    s->write("TWO");
    s->setPosition(0);
    EXPECT_EQ(s->readAll(), QByteArray("one\rTWO\r"));
    EXPECT_TRUE(s->eof());
    s->close();

    s = log.createBinaryFile(u"QN_encrypted"_qs);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length(), 0);
    s->close();
    EXPECT_TRUE(log.exists()); // no extension added
    auto ro = log.openAsBinaryFile(false);
    ASSERT_TRUE(ro);
    EXPECT_FALSE(ro->write("x"));
}

} // namespace
