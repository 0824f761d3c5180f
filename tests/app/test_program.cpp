// The real program: two copies started one after the other, the Resources
// and User_Manual folders beside the executable in the build tree and under
// share/quendrel installed, and the installed desktop entry and document
// types.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <string>
#include <vector>

#include "framework/files/special_folders.h"
#include "support/ui/fakes_system.h"

namespace apptest {
namespace {

// Texts are compared as std::string so that a failure prints them.
const std::string kEncryptedType = "application/x-quendrel-encrypted";
const std::string kDistributionType = "application/x-quendrel-encrypted-dist";

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The keys and values of a desktop entry's main group.
std::map<std::string, std::string> desktopEntry(const QString& path)
{
    std::map<std::string, std::string> keys;
    bool mainGroup = false;
    for (const QString& line : fileLines(path)) {
        if (line.startsWith(QLatin1Char('['))) {
            mainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (mainGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys[line.left(equals).trimmed().toStdString()] = line.mid(equals + 1).trimmed().toStdString();
    }
    return keys;
}

// The glob patterns of each type in a shared-mime-info package file.
std::map<std::string, std::vector<std::string>> declaredGlobs(const QString& path)
{
    std::map<std::string, std::vector<std::string>> globs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return globs;
    }
    QXmlStreamReader xml(&file);
    std::string type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString().toStdString();
        else if (xml.name() == QLatin1String("glob"))
            globs[type].push_back(xml.attributes().value(QLatin1String("pattern")).toString().toStdString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return globs;
}

// The type that a built MIME database (its globs2 file: weight, type and
// pattern a line, the heaviest first) gives a file name; empty for none.
std::string typeByName(const QString& mimeFolder, const QString& fileName)
{
    for (const QString& line : fileLines(mimeFolder + QStringLiteral("/globs2"))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        if (line.startsWith(QLatin1Char('#')) || fields.size() < 3)
            continue;
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(fields.at(2)));
        if (glob.match(fileName).hasMatch())
            return fields.at(1).toStdString();
    }
    return {};
}

// Runs a desktop tool that tools/deps installs, with its exit code and output.
std::pair<int, QString> runTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        ADD_FAILURE() << name.toStdString() << " is not installed (tools/deps installs it)";
        return { -1, QString() };
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000))
        return { -1, QStringLiteral("did not finish") };
    return { tool.exitCode(), QString::fromUtf8(tool.readAll()) };
}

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
        // The lock file is complete once it names its holder. Between taking
        // the lock and making its data folder the first copy builds its
        // windows, which on a busy machine can outlast the whole life of the
        // second copy: the second starts once the first has its folder.
        ASSERT_TRUE(testenv::waitUntil([&] { return readLock().contains('\n'); }, 20000));
        ASSERT_TRUE(testenv::waitUntil([&] { return QDir(data()).exists(); }, 20000));
        const QByteArray lockBefore = readLock();

        QProcess* second = start(program);
        ASSERT_TRUE(second->waitForFinished(20000)) << second->readAll().toStdString();
        const std::string secondOutput = second->readAll().toStdString();
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit) << secondOutput;
        EXPECT_EQ(second->exitCode(), 0) << secondOutput;

        // The first copy runs on and keeps its lock.
        EXPECT_EQ(first->state(), QProcess::Running) << first->readAll().toStdString();
        ASSERT_TRUE(QFile::exists(lockFile()));
        EXPECT_EQ(readLock(), lockBefore);
        EXPECT_EQ(readLock().split('\n').value(0), QByteArray::number(first->processId()));
        // Nothing was written: the first copy waits for its settings.
        EXPECT_TRUE(QDir(data()).exists());
        const QStringList written = QDir(data()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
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

    // `cmake --install` of the build tree into a fresh prefix; with a
    // staging folder (DESTDIR), under that folder.
    QString install(const QString& destdir = QString())
    {
        const QString prefix = dir_.path() + QStringLiteral("/installed");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR"));
        if (!destdir.isEmpty())
            env.insert(QStringLiteral("DESTDIR"), destdir);
        install.setProcessEnvironment(env);
        install.start(QStringLiteral("cmake"),
                      { QStringLiteral("--install"), QFileInfo(QStringLiteral(QUENDREL_BINARY)).absolutePath(),
                        QStringLiteral("--prefix"), prefix });
        EXPECT_TRUE(install.waitForFinished(120000));
        EXPECT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        return destdir.isEmpty() ? prefix : destdir + prefix;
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

    const QString prefix = install();
    ASSERT_FALSE(HasFailure());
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

// A file manager opens the program's encrypted files with it: the desktop
// entry hands the file to the program as its one argument, the MIME types
// match the files by their extensions, and the install makes both known.
TEST_F(ProgramTest, TheInstalledDesktopEntryAndTypesOpenTheEncryptedFilesWithTheProgram)
{
    const QString share = install() + QStringLiteral("/share");
    ASSERT_FALSE(HasFailure());

    const QString entryFile = share + QStringLiteral("/applications/quendrel.desktop");
    std::map<std::string, std::string> entry = desktopEntry(entryFile);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Quendrel");
    EXPECT_EQ(entry["Exec"], "quendrel %f");
    EXPECT_EQ(entry["Icon"], "quendrel");
    QStringList types = QString::fromStdString(entry["MimeType"]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    types.sort();
    EXPECT_EQ(types.join(QLatin1Char(' ')).toStdString(), kEncryptedType + " " + kDistributionType);
    const auto [validateExit, validateOutput] = runTool(QStringLiteral("desktop-file-validate"), { entryFile });
    EXPECT_EQ(validateExit, 0) << validateOutput.toStdString();
    EXPECT_EQ(validateOutput.trimmed().toStdString(), "");

    // The icon the entry names, at the size of its folder.
    EXPECT_EQ(QImageReader(share + QStringLiteral("/icons/hicolor/64x64/apps/quendrel.png")).size(), QSize(64, 64));

    auto globs = declaredGlobs(share + QStringLiteral("/mime/packages/quendrel.xml"));
    EXPECT_EQ(globs[kEncryptedType], std::vector<std::string> { "*.qne" });
    EXPECT_EQ(globs[kDistributionType], std::vector<std::string> { "*.qnd" });

    // The install built the prefix's MIME database from the package, and the
    // index of the desktop entries by the types they open.
    const QString mime = share + QStringLiteral("/mime");
    EXPECT_EQ(typeByName(mime, QStringLiteral("x.qne")), kEncryptedType);
    EXPECT_EQ(typeByName(mime, QStringLiteral("QN data 1-2-25.qne")), kEncryptedType);
    EXPECT_EQ(typeByName(mime, QStringLiteral("x.qnd")), kDistributionType);
    EXPECT_EQ(typeByName(mime, QStringLiteral("x.qne.txt")), "");
    const QStringList index = fileLines(share + QStringLiteral("/applications/mimeinfo.cache"));
    for (const std::string& type : { kEncryptedType, kDistributionType })
        EXPECT_TRUE(index.contains(QString::fromStdString(type + "=quendrel.desktop;")))
            << index.join(QLatin1Char('\n')).toStdString();
}

// A staged install (a package build's DESTDIR) leaves the databases to the
// package's triggers: built there, they would clash with the system's own.
TEST_F(ProgramTest, AStagedInstallBuildsNoDesktopDatabases)
{
    // The prefix exists, as /usr does on a machine that builds packages.
    const QString prefixShare = dir_.path() + QStringLiteral("/installed/share");
    ASSERT_TRUE(QDir().mkpath(prefixShare + QStringLiteral("/mime")));
    ASSERT_TRUE(QDir().mkpath(prefixShare + QStringLiteral("/applications")));
    const QString share = install(dir_.path() + QStringLiteral("/staged")) + QStringLiteral("/share");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(QFileInfo::exists(share + QStringLiteral("/mime/packages/quendrel.xml")));
    EXPECT_TRUE(QFileInfo::exists(share + QStringLiteral("/applications/quendrel.desktop")));
    EXPECT_EQ(QDir(share + QStringLiteral("/mime")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList { QStringLiteral("packages") });
    EXPECT_EQ(QDir(share + QStringLiteral("/applications")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList { QStringLiteral("quendrel.desktop") });
    // Nor anything at the prefix itself, outside the staging folder.
    EXPECT_TRUE(QDir(prefixShare + QStringLiteral("/mime")).isEmpty());
    EXPECT_TRUE(QDir(prefixShare + QStringLiteral("/applications")).isEmpty());
}

} // namespace
} // namespace apptest
