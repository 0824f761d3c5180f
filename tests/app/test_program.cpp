// The real program: two copies started one after the other, and the
// Resources and User_Manual folders beside the executable in the build tree
// and under share/quendrel installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "framework/files/special_folders.h"
#include "support/ui/fakes_system.h"

namespace apptest {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkdir(runtime()));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        for (QProcess* p : started_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    QString runtime() const { return dir_.path() + QStringLiteral("/runtime"); }
    QString data() const { return dir_.path() + QStringLiteral("/data"); }
    QString lockFile() const { return runtime() + QStringLiteral("/Quendrel.lock"); }

    QProcess* start(const QString& program)
    {
        auto* p = new QProcess;
        started_.push_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENDREL_DATA_DIR"), data());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program, {});
        EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        return p;
    }

    // A second copy against a first one that waits in its settings window.
    void expectSecondCopyQuitsAtOnce(const QString& program)
    {
        QProcess* first = start(QStringLiteral(QUENDREL_BINARY));
        // The lock file is complete once it names its holder.
        ASSERT_TRUE(testenv::waitUntil([&] { return readLock().contains('\n'); }, 20000));
        const QByteArray lockBefore = readLock();

        QProcess* second = start(program);
        ASSERT_TRUE(second->waitForFinished(20000)) << second->readAll().toStdString();
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);

        // The first copy runs on and keeps its lock.
        EXPECT_EQ(first->state(), QProcess::Running);
        ASSERT_TRUE(QFile::exists(lockFile()));
        EXPECT_EQ(readLock(), lockBefore);
        EXPECT_EQ(readLock().split('\n').value(0), QByteArray::number(first->processId()));
        // Nothing was written: the first copy waits for its settings.
        EXPECT_TRUE(QDir(data()).exists());
        EXPECT_TRUE(QDir(data()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // The files below a folder, by their paths inside it.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // The manual where the program looks for it from its executable's
    // folder holds every file of the manual's source.
    static void expectManualFoundFrom(const QString& executableFolder)
    {
        const fw::FolderItem manual = fw::programFolder(executableFolder).child(QStringLiteral("User_Manual"));
        EXPECT_TRUE(manual.child(QStringLiteral("contents.html")).exists()) << manual.path().toStdString();
        const QStringList source = filesBelow(QStringLiteral(QUENDREL_SOURCE_DIR "/manual"));
        EXPECT_TRUE(source.contains(QStringLiteral("images/main-window.png")));
        EXPECT_EQ(filesBelow(manual.path()), source);
    }

    QByteArray readLock() const
    {
        QFile f(lockFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    std::vector<QProcess*> started_;
};

TEST_F(ProgramTest, ASecondCopyQuitsAtOnceAndLeavesTheFirstOnesLockAlone)
{
    expectSecondCopyQuitsAtOnce(QStringLiteral(QUENDREL_BINARY));
}

TEST_F(ProgramTest, TheResourcesAndTheManualLieBesideTheProgramInTheBuildTreeAndUnderShareInstalled)
{
    const QFileInfo binary(QStringLiteral(QUENDREL_BINARY));
    EXPECT_TRUE(QFileInfo::exists(binary.dir().filePath(QStringLiteral("Resources/qniconnew.png"))));
    expectManualFoundFrom(binary.absolutePath());

    const QString prefix = dir_.path() + QStringLiteral("/installed");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("cmake"),
                  { QStringLiteral("--install"), binary.absolutePath(), QStringLiteral("--prefix"), prefix });
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString installed = prefix + QStringLiteral("/bin/quendrel");
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/quendrel/Resources/qniconnew.png")));
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/quendrel/Resources/uplockbig.png")));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/Resources")));
    EXPECT_EQ(fw::programFolder(prefix + QStringLiteral("/bin")).path(),
              QFileInfo(prefix + QStringLiteral("/share/quendrel")).absoluteFilePath());
    EXPECT_EQ(fw::programFolder(binary.absolutePath()).path(), binary.absolutePath());
    expectManualFoundFrom(prefix + QStringLiteral("/bin"));

    // The installed copy starts and, as the second copy, quits at once.
    expectSecondCopyQuitsAtOnce(installed);
}

} // namespace
} // namespace apptest
