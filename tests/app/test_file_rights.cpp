// Who may read the files the program writes, as a new user with the usual
// umask (022) meets them: everything in the data folder is the user's
// alone, by every road that writes there; a data folder an older build left
// open to others is closed at the next start, and the activity monitor and
// the activity log say so once; an export placed elsewhere gets what the
// umask gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/ui/app_state.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/utilities.h"
#include "app/ui/wiring.h"
#include "app_fixture.h"
#include "distribution/job_list_file.h"
#include "info/ui/message_windows.h"
#include "info/ui/sync_info_dialog.h"
#include "server/settings_file.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "support/scoped_umask.h"
#include "support/service_records.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/data_export.h"
#include "transfer/ui/import_export_dialog.h"

#include <sys/stat.h>

namespace apptest {
namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

std::string octal(int mode)
{
    return QString::number(mode, 8).toStdString();
}

class FileRights : public AppTest {
protected:
    testenv::ScopedUmask umask_ { 022 };

    fw::FolderItem documents() const { return root().child(QStringLiteral("Documents")); }
    fw::FolderItem activityLog() const { return dataFolder().child(QStringLiteral("DistributionLog.txt")); }
};

TEST_F(FileRights, EveryFileTheProgramWritesInTheDataFolderIsTheUsersAloneAndAnExportElsewhereFollowsTheUmask)
{
    // A first start: the launch up to the master-password editor, with the
    // server settings saved as their window saves them during it.
    writeServerSettings();
    closeMasterPasswordEditor();
    launch();
    server::saveQNServerPrefs();
    // A save.
    store::StoreState& s = store::state();
    s.MasterPassword = QStringLiteral("correct horse");
    s.Services.append(testenv::plainService(QStringLiteral("Mail"), QStringLiteral("alice"), QStringLiteral("pw")));
    s.ServiceDataChanged = true;
    store::saveDataFile();
    app::autoBackupDataFile();
    // An export placed in the documents folder, imported again after the
    // backup an import makes; an export placed in the data folder.
    ASSERT_TRUE(QDir().mkdir(documents().path()));
    const fw::FolderItem exported = documents().child(QStringLiteral("Team.qne"));
    ASSERT_TRUE(transfer::writeServicesExport(exported, {}, QStringLiteral("FilePw")));
    ASSERT_TRUE(transfer::writeImportBackup());
    testenv::fakeModalHook().on<info::SyncInfoDialog>([](info::SyncInfoDialog& w) { w.hide(); });
    s.Services.clear();
    transfer::importServicesFromExport(exported, QStringLiteral("FilePw"));
    ASSERT_EQ(s.Services.count(), 1);
    ASSERT_TRUE(transfer::writeServicesExport(dataFolder().child(QStringLiteral("Team copy.qne")), {},
                                              QStringLiteral("FilePw")));
    // The job list and the news.
    EXPECT_EQ(distribution::saveImportExportPrefs(), QString());
    info::newsDialogInstance().saveNewsFile(QStringLiteral("news"));

    const struct {
        const char* path; // a pattern of the path in the data folder
        int mode;
    } expected[] = {
        { "", 0700 },
        // The lock that keeps a second program away.
        { "\\.quendrel\\.lock", 0600 },
        { "QNServer.txt", 0600 },
        { "DistributionLog.txt", 0600 },
        { "Prefs.txt", 0600 },
        { "Backups", 0700 },
        { "Backups/PrefsDOW-Default-\\d+\\.txt", 0600 },
        { "Backups/Prefs-Default-Backup \\d{4} .+\\.txt", 0600 },
        { "Team copy.qne", 0600 },
        { "ImportExportPrefs.txt", 0600 },
        { "News.txt", 0600 },
    };
    // Every entry of the data folder is in the table, with its mode: no
    // other file, no temporary left.
    QStringList entries { QString() };
    for (const fw::FolderItem& item : dataFolder().trueItems()) {
        entries << item.name();
        if (item.isDirectory())
            for (const fw::FolderItem& inner : item.trueItems())
                entries << item.name() + u'/' + inner.name();
    }
    QStringList unmatched;
    for (const auto& row : expected) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(row.path)));
        bool found = false;
        for (const QString& entry : entries) {
            if (!pattern.match(entry).hasMatch())
                continue;
            found = true;
            const QString path = entry.isEmpty() ? dataFolder().path() : dataFolder().path() + u'/' + entry;
            EXPECT_EQ(octal(modeOf(path)), octal(row.mode)) << "data folder/" << entry.toStdString();
        }
        EXPECT_TRUE(found) << row.path << " is missing: " << entries.join(u", ").toStdString();
    }
    for (const QString& entry : entries) {
        bool listed = false;
        for (const auto& row : expected)
            listed = listed
                     || QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(row.path)))
                            .match(entry)
                            .hasMatch();
        EXPECT_TRUE(listed) << "unexpected in the data folder: " << entry.toStdString();
    }
    EXPECT_EQ(octal(modeOf(exported.path())), octal(0644));
}

TEST_F(FileRights, ADataFolderOpenToOthersIsTheUsersAloneAfterTheNextStartWhichSaysSoOnce)
{
    // What an older build left: the folder and its activity log readable by
    // every user.
    writeServerSettings();
    writeDataFile();
    {
        QFile log(activityLog().path());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("Quendrel launch date: earlier\r");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(activityLog().path()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dataFolder().path()).constData(), 0755), 0);
    const QString notice = QStringLiteral("could be read by other users of this computer; it is now yours only.");

    // The launch with Control and Shift held, which shows the monitor.
    testenv::fakeKeyboard()->controlDown = true;
    testenv::fakeKeyboard()->shiftDown = true;
    closeUnlockWindow();
    application().Event_Open();
    testenv::fakeKeyboard()->controlDown = false;
    testenv::fakeKeyboard()->shiftDown = false;
    EXPECT_EQ(octal(modeOf(dataFolder().path())), octal(0700));
    EXPECT_EQ(octal(modeOf(activityLog().path())), octal(0600));
    const QString shown = app::monitorDialogInstance().MsgField()->text();
    EXPECT_EQ(shown.count(notice), 1) << shown.toStdString();
    EXPECT_TRUE(shown.contains(dataFolder().path())) << shown.toStdString();
    EXPECT_EQ(QString::fromUtf8(activityLog().readAll()).count(notice), 1);

    // The next start has nothing to say.
    application().QNMutex.reset();
    testenv::destroyAllWindows();
    resetProgramState();
    app::wireProgram();
    testenv::fakeModalHook().started.clear();
    testenv::fakeKeyboard()->controlDown = true;
    testenv::fakeKeyboard()->shiftDown = true;
    app::App second;
    second.Event_Open();
    testenv::fakeKeyboard()->controlDown = false;
    testenv::fakeKeyboard()->shiftDown = false;
    EXPECT_FALSE(app::monitorDialogInstance().MsgField()->text().contains(notice));
    EXPECT_EQ(QString::fromUtf8(activityLog().readAll()).count(notice), 1);
    EXPECT_EQ(octal(modeOf(dataFolder().path())), octal(0700));
    testenv::destroyAllWindows();
}

} // namespace
} // namespace apptest
