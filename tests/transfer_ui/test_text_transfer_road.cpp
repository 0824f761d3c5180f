// File > Import... and File > Export... with the program's own window and
// routines: a text file comes in through the window, its services reach the
// table and the change report, and an export of them reads back the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "app/ui/app_state.h"
#include "framework/ui/modal.h"
#include "info/ui/sync_info_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_export_dialog.h"

namespace {

using transfer::ImportExportDialog;

class TextTransferRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store::resetState();
        transfer::resetState();
        testenv::destroyAllWindows();
        app::state().BackupFolder = fw::FolderItem(dir.filePath("Backups"));
        store::StoreState& s = store::state();
        s.CategoryNameArray = fw::Array<QString> { "All", "Bookmark", "Textclip", "Unsorted", "DAVoruziredive" };
        s.MasterPassword = "Secret1";
        s.UserNameAccount = "Default";
        s.PrefsFile = fw::FolderItem(dir.filePath("Prefs.txt"));
        testenv::fakeModalHook().on<info::SyncInfoDialog>([this](info::SyncInfoDialog& report) {
            ++reports;
            report.hide();
        });
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        transfer::resetState();
        app::resetState();
        store::resetState();
    }

    // Opens the window from the File menu, chooses the row and presses the
    // action button; the file dialog answers `path`.
    void run(bool exportMode, const QString& row, const QString& path)
    {
        testenv::fakeFileChooser().answer(path);
        bool shown = false;
        testenv::fakeModalHook().on<ImportExportDialog>([&](ImportExportDialog& w) {
            shown = true;
            int index = -1;
            for (int i = 0; i < w.FormatMenu().listCount(); ++i)
                if (w.FormatMenu().list(i) == row)
                    index = i;
            ASSERT_GE(index, 0) << qPrintable(row);
            w.FormatMenu().setListIndex(index);
            w.ImportExportButton().click();
        });
        mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
        if (exportMode)
            main.FileExport_Action();
        else
            main.FileImport_Action();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(transfer::state().isModalDialogOpen);
        EXPECT_FALSE(app::state().AutoLockSuspended);
    }

    static QStringList rows()
    {
        QStringList out;
        for (const store::ServiceRecordClass& r : store::state().Services)
            out << QStringList { r.ServiceCategory, r.ServiceName,       r.ServiceUsername,
                                 r.ServicePassword, r.ServiceWebAddress, r.ServiceNotes }
                       .join(u'|');
        return out;
    }

    QTemporaryDir dir;
    int reports = 0;
};

} // namespace

TEST_F(TextTransferRoad, ImportedTextReachesTheTableAndItsExportReadsBackTheSame)
{
    const QString custom = dir.filePath("other manager.csv");
    {
        QFile f(custom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Mail;me@example.com;\"pa;ss\"\r\nBank;\"Jo \"\"J\"\" Doe\";1234\r\n");
    }
    run(false, "Custom (tab, csv-text)", custom);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(store::serviceCount(), 2);
    const QStringList imported = rows();
    EXPECT_TRUE(imported.join('\n').contains("Mail|me@example.com|pa;ss")) << qPrintable(imported.join('\n'));
    EXPECT_TRUE(imported.join('\n').contains("Bank|Jo \"J\" Doe|1234")) << qPrintable(imported.join('\n'));
    EXPECT_EQ(QDir(dir.filePath("Backups")).entryList(QDir::Files).size(), 1);

    const QString exported = dir.filePath("QN export");
    run(true, "Quendrel (tab-text)", exported);
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().startsWith("QN data "));

    // A fresh account takes the export back, field by field.
    store::state().Services = store::ServiceTable();
    run(false, "Quendrel (tab-text)", exported);
    EXPECT_EQ(rows(), imported);
}

namespace {

// `count` characters, every other one an emoji (two UTF-16 units): the
// limits count characters.
QString chars(int count, QChar first = u'e')
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += k % 2 ? QStringLiteral("\U0001F600") : QString(first);
    return text;
}

} // namespace

// The program's own tab-text export writes only what its import reads back
// whole: a service at every limit comes back as it was; one past a limit
// is named and nothing is written.
TEST_F(TextTransferRoad, TheOwnTabTextExportReadsBackWholeOrIsNotWritten)
{
    store::StoreState& s = store::state();
    s.Services.append(testenv::serviceRecord(chars(60, u'n'), "Username/Password", chars(100, u'u'), chars(1000, u'p'),
                                             chars(5000, u'o'), "Unsorted", "", chars(500, u'w'), "3800000001", 0, ""));
    const QStringList before = rows();
    const QString exported = dir.filePath("QN export");
    run(true, "Quendrel (tab-text)", exported);
    EXPECT_TRUE(testenv::fakeMessageBox().texts().isEmpty())
        << qPrintable(testenv::fakeMessageBox().texts().join('\n'));
    s.Services = store::ServiceTable();
    run(false, "Quendrel (tab-text)", exported);
    EXPECT_EQ(rows(), before);

    const struct {
        const char* field;
        std::function<void(store::ServiceRecordClass&)> lengthen;
    } pastALimit[] = {
        { "a name", [](store::ServiceRecordClass& r) { r.ServiceName = chars(61, u'n'); } },
        { "a user name", [](store::ServiceRecordClass& r) { r.ServiceUsername = chars(101, u'u'); } },
        { "a password", [](store::ServiceRecordClass& r) { r.ServicePassword = chars(1001, u'p'); } },
        { "a web address", [](store::ServiceRecordClass& r) { r.ServiceWebAddress = chars(501, u'w'); } },
        { "notes", [](store::ServiceRecordClass& r) { r.ServiceNotes = chars(5001, u'o'); } },
    };
    for (const auto& c : pastALimit) {
        SCOPED_TRACE(c.field);
        s.Services = store::ServiceTable();
        store::ServiceRecordClass r = testenv::serviceRecord("Mail", "Username/Password", "bob", "pw", "", "Unsorted",
                                                             "", "", "3800000001", 0, "");
        c.lengthen(r);
        s.Services.append(r);
        testenv::fakeMessageBox().shown.clear();
        const QString refused = dir.filePath(QStringLiteral("refused %1").arg(c.field));
        run(true, "Quendrel (tab-text)", refused);
        const QString said = testenv::fakeMessageBox().texts().join('\n');
        EXPECT_TRUE(said.contains(QStringLiteral("has ") + c.field + " longer than")) << qPrintable(said);
        EXPECT_TRUE(said.contains(u'\'' + r.ServiceName + u'\'')) << qPrintable(said);
        EXPECT_FALSE(QFile::exists(refused));
        // Refused before the file was asked for.
        EXPECT_EQ(testenv::fakeFileChooser().answers.size(), 1u);
        testenv::fakeFileChooser().answers.clear();
    }
}
