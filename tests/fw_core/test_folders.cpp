#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/files/file_types.h"
#include "framework/files/save_info.h"
#include "framework/files/special_folders.h"
#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "posix_mode.h"
#include "support/fakes_core.h"

using namespace fw;

namespace {

TEST(SpecialFolders, DataFolderFromEnvironmentOrXdgDataHome)
{
    QTemporaryDir tmp;
    auto folders = makeSystemSpecialFolders();

    const QByteArray xdg = (tmp.path() + u"/home/share"_qs).toLocal8Bit();
    testenv::ScopedEnv home("XDG_DATA_HOME", xdg);
    {
        testenv::ScopedEnv data("QUENDREL_DATA_DIR", QByteArray("")); // set but empty counts as unset
        const FolderItem d = folders->dataFolder();
        EXPECT_EQ(d.path(), tmp.path() + u"/home/share/Quendrel"_qs);
        // The enclosing folders are made so that one level creates it, but a
        // first launch still finds the data folder missing.
        EXPECT_TRUE(d.parent().isDirectory());
        EXPECT_EQ(posixMode(d.parent().path()), 0700);
        EXPECT_FALSE(d.exists());
        ASSERT_TRUE(d.createAsFolder());
        EXPECT_EQ(posixMode(d.path()), 0700);
    }
    {
        const QByteArray named = (tmp.path() + u"/named/Data"_qs).toLocal8Bit();
        testenv::ScopedEnv data("QUENDREL_DATA_DIR", named);
        EXPECT_EQ(folders->dataFolder().path(), tmp.path() + u"/named/Data"_qs);
        EXPECT_TRUE(FolderItem(tmp.path() + u"/named"_qs).isDirectory());
    }

    const QString appDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(folders->resources().path(), appDir + u"/Resources"_qs);
    EXPECT_EQ(folders->nextToProgram(u"Skins"_qs).path(), appDir + u"/Skins"_qs);
    EXPECT_TRUE(folders->nextToProgram(u".."_qs).isNil());
    EXPECT_TRUE(folders->applicationSupport(-32763).isNil());
    EXPECT_TRUE(folders->applicationSupport(-32768).isNil());
    EXPECT_FALSE(folders->preferences().isNil());
}

TEST(SpecialFolders, TestFakeKeepsEverythingInATemporaryFolder)
{
    auto fake = testenv::fakeSpecialFolders();
    ASSERT_EQ(platform().specialFolders, fake);
    const QString root = fake->root().path();
    {
        testenv::ScopedEnv data("QUENDREL_DATA_DIR", QByteArray());
        EXPECT_EQ(specialFolders().dataFolder().path(), root + u"/Data"_qs);
    }
    const QByteArray named = (root + u"/Mine"_qs).toLocal8Bit();
    testenv::ScopedEnv data("QUENDREL_DATA_DIR", named);
    EXPECT_EQ(specialFolders().dataFolder().path(), root + u"/Mine"_qs);
    EXPECT_TRUE(specialFolders().preferences().isDirectory());
    EXPECT_TRUE(specialFolders().preferences().path().startsWith(root));
    EXPECT_TRUE(specialFolders().nextToProgram(u"Data"_qs).path().startsWith(root));
}

// Files the user chooses start in the documents folder of the XDG user
// folders, or the home folder while that one does not exist; never in the
// working folder.
TEST(SpecialFolders, ChoosersStartInTheDocumentsFolderElseHome)
{
    QTemporaryDir tmp;
    const QString home = tmp.path() + u"/home"_qs;
    ASSERT_TRUE(QDir().mkpath(home + u"/.config"_qs));
    {
        QFile dirs(home + u"/.config/user-dirs.dirs"_qs);
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    }
    testenv::ScopedEnv homeEnv("HOME", home.toLocal8Bit());
    testenv::ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
    auto folders = makeSystemSpecialFolders();
    EXPECT_EQ(folders->documents().path(), home);
    ASSERT_TRUE(QDir().mkpath(home + u"/Papers"_qs));
    EXPECT_EQ(folders->documents().path(), home + u"/Papers"_qs);

    // The chooser is asked with the documents folder unless a folder is named.
    testenv::FakeFileChooser& chooser = testenv::fakeFileChooser();
    chooser.requests.clear();
    chooser.cancel();
    chooser.cancel();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::Save;
    request.proposedName = u"export.txt"_qs;
    EXPECT_FALSE(chooseFile(request).has_value());
    request.startFolder = tmp.path();
    chooseFile(request);
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].startFolder, testenv::fakeSpecialFolders()->documents().path());
    EXPECT_TRUE(testenv::fakeSpecialFolders()->documents().isDirectory());
    EXPECT_EQ(chooser.requests[0].proposedName, u"export.txt"_qs);
    EXPECT_EQ(chooser.requests[1].startFolder, tmp.path());
}

// A chooser starts where the user's last choice in this run was: the chosen
// file's folder, or the chosen folder; a cancel leaves it, a request that
// names its folder keeps that, and a folder gone since gives way to the
// documents folder.
TEST(Choosers, StartWhereTheLastChoiceWasWhileThatFolderExists)
{
    forgetChosenFolder();
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(u"Exports"_qs)) && QDir().mkpath(tmp.filePath(u"Gone"_qs)));
    const QString documents = testenv::fakeSpecialFolders()->documents().path();
    const QString named = tmp.filePath(u"Named"_qs);
    ASSERT_TRUE(QDir().mkpath(named));
    const struct {
        const char* what;
        FileChooserRequest::Mode mode;
        QString startFolder;
        std::optional<QString> answer;
        QString startsIn;
    } steps[] = {
        { "the first", FileChooserRequest::Mode::Open, {}, tmp.filePath(u"Exports/a.csv"_qs), documents },
        { "after a file was chosen", FileChooserRequest::Mode::Save, {}, std::nullopt, tmp.filePath(u"Exports"_qs) },
        { "after a cancel", FileChooserRequest::Mode::Folder, {}, named, tmp.filePath(u"Exports"_qs) },
        { "after a folder was chosen", FileChooserRequest::Mode::Open, {}, std::nullopt, named },
        { "a request naming its folder", FileChooserRequest::Mode::Open, tmp.path(), std::nullopt, tmp.path() },
    };
    testenv::FakeFileChooser& chooser = testenv::fakeFileChooser();
    chooser.requests.clear();
    chooser.answers.clear();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        chooser.answers.push_back(step.answer);
        FileChooserRequest request;
        request.mode = step.mode;
        request.startFolder = step.startFolder;
        EXPECT_EQ(chooseFile(request), step.answer);
        EXPECT_EQ(chooser.requests.back().startFolder, step.startsIn);
    }
    EXPECT_EQ(lastChosenFolder(), named);
    // Gone since it was chosen: the documents folder again.
    chooser.answers.push_back(tmp.filePath(u"Gone"_qs));
    FileChooserRequest folder;
    folder.mode = FileChooserRequest::Mode::Folder;
    chooseFile(folder);
    ASSERT_TRUE(QDir(tmp.filePath(u"Gone"_qs)).removeRecursively());
    chooser.cancel();
    chooseFile(FileChooserRequest {});
    EXPECT_EQ(chooser.requests.back().startFolder, documents);
}

TEST(SaveInfo, RoundTripsAndRefusesForeignReferences)
{
    const FolderItem f(u"/home/user/Shared files/Tëam.qnd"_qs);
    EXPECT_EQ(SaveInfo::resolve(SaveInfo::encode(f)), f);
    const QString b64 = SaveInfo::encodeBase64(FolderItem(u"/a/"_qs + QString(300, u'x')));
    EXPECT_FALSE(b64.contains(u'\n'));
    EXPECT_EQ(SaveInfo::resolveBase64(b64).name(), QString(300, u'x'));
    EXPECT_EQ(SaveInfo::resolveBase64(SaveInfo::encodeBase64(f)), f);

    const QByteArray tagged = SaveInfo::encode(FolderItem(u"/x"_qs)).chopped(2);
    for (const QByteArray& bad :
         { QByteArray(), QByteArray("book\0\0\0\0mark", 12), QByteArray("/home/user/file"), tagged + "relative/path",
           tagged + QByteArray("/bad\xFF", 5), tagged + QByteArray("/a\0b", 4) })
        EXPECT_TRUE(SaveInfo::resolve(bad).isNil()) << bad.toStdString();
    EXPECT_TRUE(SaveInfo::resolveBase64(u"!!!not base64"_qs).isNil());
    EXPECT_TRUE(SaveInfo::encode(FolderItem()).isEmpty());
}

TEST(FileTypes, NamesIgnoreCaseAndFiltersJoin)
{
    FileTypes types;
    types.add({ u"text/plain"_qs, u".txt"_qs, u"TEXT"_qs, u"????"_qs });
    types.add({ u"QN_encrypted_dist"_qs, u".qnd"_qs, u"qndd"_qs, u"qndd"_qs });
    types.add({ u"text/html"_qs, u".htm;.html"_qs, u"TEXT"_qs, u"????"_qs });
    EXPECT_EQ(types.extensions(u"TEXT/HTML"_qs), (QStringList { u".htm"_qs, u".html"_qs }));
    EXPECT_EQ(types.find(u"qn_encrypted_DIST"_qs)->macCreator, u"qndd");
    EXPECT_EQ(types.find(u"missing"_qs), nullptr);
    EXPECT_EQ(types.filter({ u"qn_encrypted_dist"_qs }), u"QN_encrypted_dist (*.qnd)");
    EXPECT_EQ(
        types.filter({ u"text/html"_qs, u"nope"_qs, u"text/plain"_qs }, true),
        u"text/html or text/plain (*.htm *.html *.txt);;text/html (*.htm *.html);;text/plain (*.txt);;All files (*)");
    types.add({ u"TEXT/PLAIN"_qs, u".text"_qs, u""_qs, u""_qs });
    EXPECT_EQ(types.types().size(), 3u);
    EXPECT_EQ(types.extensions(u"text/plain"_qs), QStringList { u".text"_qs });
}

} // namespace
