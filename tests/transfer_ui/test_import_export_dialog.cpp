// The import/export window: its format menus and the rows they stand for,
// the field lists and layout per format, the action button's dispatch, the
// encrypted backup before every import, the category check-all, the unmask
// button, and the modal flag and idle lock given back however the window
// ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include "app/ui/app_state.h"
#include "fw_ui/prefill_edits.h"
#include "mainwindow/ui/main_window.h"
#include "store/data_file.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/transfer_links.h"

namespace {

using transfer::ImportExportDialog;

const QString CR = QString(QChar(13));

class ImportExportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::resetState();
        transfer::resetState();
        testenv::destroyAllWindows();
        ASSERT_TRUE(dir.isValid());
        app::state().BackupFolder = fw::FolderItem(dir.filePath("Backups"));
        store::StoreState& s = store::state();
        s.CategoryNameArray = fw::Array<QString> { "All", "Business", "Personal", "DAVoruziredive" };
        s.MasterPassword = "Secret1";
        s.UserNameAccount = "Default";
        recordCalls();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        transfer::resetTransferRoutines();
        transfer::resetState();
        app::resetState();
        store::resetState();
    }

    // Every routine records its call; `onImport` runs inside each importer.
    void recordCalls()
    {
        transfer::TransferRoutines& r = transfer::transferRoutines();
        auto host = [this](const char* name) {
            return [this, name](transfer::TextTransferHost& h) {
                calls << QString::fromLatin1(name);
                hosts << &h;
                if (onImport && QByteArray(name).startsWith("import"))
                    onImport(h);
            };
        };
        r.exportAsQNText = host("exportAsQNText");
        r.exportAsPrintableText = host("exportAsPrintableText");
        r.exportAsPWText = host("exportAsPWText");
        r.exportAsCustomText = host("exportAsCustomText");
        r.importAsQNText = host("importAsQNText");
        r.importAsPWText = host("importAsPWText");
        r.importAsWebBookmarks = host("importAsWebBookmarks");
        r.importAsWCText = host("importAsWCText");
        r.importAsURLManagerPro = host("importAsURLManagerPro");
        r.importAsTitledCustomText = host("importAsTitledCustomText");
        r.importAsCustomText = [this](transfer::TextTransferHost& h, bool depot) {
            calls << QStringLiteral("importAsCustomText(%1)").arg(depot ? "true" : "false");
            hosts << &h;
            if (onImport)
                onImport(h);
        };
        r.exportServicesToFile = [this](const store::TextArray& categories, const QString& password) {
            calls << "exportServicesToFile(" + QStringList(categories.begin(), categories.end()).join(',') + "|"
                         + password + ")";
        };
        r.importServicesFromFile = [this](const QString& password) {
            calls << "importServicesFromFile(" + password + ")";
        };
    }

    // The window as the File menu leaves it before showing it.
    ImportExportDialog& opened(bool exportMode, int row = 0)
    {
        ImportExportDialog& w = transfer::importExportDialogInstance();
        w.setExportMode(exportMode);
        w.formatMenuChange();
        w.FormatMenu().setListIndex(row);
        return w;
    }

    QStringList backups() const { return QDir(dir.filePath("Backups")).entryList(QDir::Files); }

    QTemporaryDir dir;
    QStringList calls;
    QList<transfer::TextTransferHost*> hosts;
    std::function<void(transfer::TextTransferHost&)> onImport;
};

bool shown(const QWidget& control)
{
    return !control.isHidden();
}

QStringList rowsOf(const fw::ListBox& list)
{
    QStringList rows;
    for (int i = 0; i < list.listCount(); ++i)
        rows << list.list(i);
    return rows;
}

QStringList rowsOf(const fw::PopupMenu& menu)
{
    QStringList rows;
    for (int i = 0; i < menu.listCount(); ++i)
        rows << menu.list(i);
    return rows;
}

// What Qt's move within the list does when a row is dropped at another.
void dragRow(fw::ListBox& list, int from, int to)
{
    QTreeWidgetItem* item = list.takeTopLevelItem(from);
    list.insertTopLevelItem(to, item);
}

// --- Format menus ---

TEST_F(ImportExportWindow, EachDirectionOffersItsFormatsAtTheirRows)
{
    struct Case {
        int32_t ImportExportDialog::*property;
        int32_t importRow;
        int32_t exportRow;
    };
    const Case cases[] = {
        { &ImportExportDialog::QNEncryptedItem, 0, 0 },    { &ImportExportDialog::QNTabItem, 1, 1 },
        { &ImportExportDialog::PasswordWalletItem, 2, 2 }, { &ImportExportDialog::PrintableItem, -1, 3 },
        { &ImportExportDialog::CustomItem, 4, 4 },         { &ImportExportDialog::PasswordDepotItem, 3, -1 },
        { &ImportExportDialog::WebBookmarkItem, 5, -1 },   { &ImportExportDialog::WebConfidentialItem, 6, -1 },
        { &ImportExportDialog::URLManagerProItem, 7, -1 }, { &ImportExportDialog::TitledCustomItem, 8, -1 },
    };
    ImportExportDialog& w = transfer::importExportDialogInstance();
    EXPECT_EQ(w.width(), 470);
    EXPECT_EQ(w.height(), 363);

    // Export, then import on the same window: the menu is rebuilt, so row 3
    // stands for another format.
    w.setExportMode(true);
    EXPECT_EQ(w.title(), "Export");
    EXPECT_EQ(w.ImportExportButton().text(), "Export");
    EXPECT_EQ(rowsOf(w.FormatMenu()),
              (QStringList { "Quendrel (QN data)", "Quendrel (tab-text)", "PasswordWallet (tab-text)",
                             "Printable (text file)", "Custom (tab-text)" }));
    EXPECT_EQ(w.FormatMenu().listIndex(), 0);
    for (const Case& c : cases)
        EXPECT_EQ(w.*c.property, c.exportRow);

    w.setExportMode(false);
    EXPECT_EQ(w.title(), "Import");
    EXPECT_EQ(w.ImportExportButton().text(), "Import");
    EXPECT_EQ(rowsOf(w.FormatMenu()),
              (QStringList { "Quendrel (QN data)", "Quendrel (tab-text)", "PasswordWallet (tab-text)",
                             "Password Depot (csv-text)", "Custom (tab, csv-text)", "Web Bookmark File",
                             "Web Confidential (tab-text)", "URL Manager Pro (tab-text)",
                             "Titled Custom (csv-text)" }));
    EXPECT_EQ(w.FormatMenu().listIndex(), 0);
    for (const Case& c : cases)
        EXPECT_EQ(w.*c.property, c.importRow);
}

// --- Layout per format ---

struct LayoutCase {
    bool exportMode;
    int row;
    QString title;      // empty: hidden
    QStringList fields; // empty: the list is hidden
    QStringList withCheckBox;
    bool drag;
    bool help;
    bool separator;
};

TEST_F(ImportExportWindow, EachFormatShowsItsFieldsHelpAndSeparator)
{
    const QStringList qnTab { "Category",      "Name",  "Username",     "Password",  "Type",         "Web Address",
                              "Last Modified", "Notes", "Sub Category", "Use Count", "Last Use Time" };
    const QStringList pw { "Name", "Web Address", "Username", "Password", "Notes", "Category" };
    const QStringList customExport { "Name",  "Username",      "Password", "Web Address", "Category",
                                     "Type",  "Last Modified", "Notes",    "Blank",       "Blank",
                                     "Blank", "Blank",         "Blank",    "Blank" };
    QStringList customImport { "Name", "Username", "Password", "Web Address", "Category", "Type", "Last Modified" };
    for (int i = 0; i < 6; ++i)
        customImport << "Add To Notes";
    for (int i = 0; i < 6; ++i)
        customImport << "Blank";
    const QStringList optionalExport = customExport.mid(3);
    const QStringList optionalImport = customImport.mid(3);
    const LayoutCase cases[] = {
        { true, 1, "Fields Included:", qnTab, {}, false, false, false },
        { true, 2, "Fields Included:", pw, {}, false, false, false },
        { true,
          3,
          "Fields Included:",
          { "Name", "Username", "Password", "Web Address", "Notes" },
          {},
          false,
          false,
          false },
        { true, 4, "Fields Included:", customExport, optionalExport, true, true, false },
        { false, 1, "Fields Included:", qnTab, {}, false, false, false },
        { false, 2, "Fields Included:", pw, {}, false, false, false },
        // The Password Depot reader takes the separator too, so it shows.
        { false,
          3,
          "Fields Included:",
          { "Name", "Blank", "Password", "Blank", "Blank", "Username", "Web Address", "Notes", "Category" },
          {},
          false,
          false,
          true },
        { false, 4, "Fields Included:", customImport, optionalImport, true, true, true },
        { false, 5, "", {}, {}, false, true, false },
        { false, 6, "", {}, {}, false, true, false },
        { false, 7, "", {}, {}, false, true, false },
        { false, 8, "", {}, {}, false, true, true },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(c.exportMode ? "export" : "import").arg(c.row).toStdString());
        ImportExportDialog& w = opened(c.exportMode, c.row);
        EXPECT_EQ(shown(w.ServiceTitleText()), !c.title.isEmpty());
        if (!c.title.isEmpty()) {
            EXPECT_EQ(w.ServiceTitleText().text(), c.title);
        }
        EXPECT_EQ(shown(w.ServiceDataFieldsListBox()), !c.fields.isEmpty());
        if (!c.fields.isEmpty()) {
            EXPECT_EQ(rowsOf(w.ServiceDataFieldsListBox()), c.fields);
            QStringList boxes;
            for (const transfer::FieldRow& r : w.fieldRows()) {
                EXPECT_FALSE(r.checked) << r.text.toStdString();
                if (r.hasCheckBox)
                    boxes << r.text;
            }
            EXPECT_EQ(boxes, c.withCheckBox);
            EXPECT_EQ(w.ServiceDataFieldsListBox().dragEnabled(), c.drag);
        }
        EXPECT_EQ(shown(w.HelpText()), c.help);
        EXPECT_EQ(shown(w.SeparatorPopupMenu()), c.separator);
        EXPECT_EQ(shown(w.SeparatorTitleText()), c.separator);
        for (const QWidget* hidden : std::initializer_list<const QWidget*> {
                 &w.CategoryListBox(), &w.MasterPasswordTitleText(), &w.MasterPasswordField(), &w.UnmaskButton(),
                 &w.SetAllButton(), &w.ClearAllButton() })
            EXPECT_FALSE(shown(*hidden)) << hidden->objectName().toStdString();
        EXPECT_TRUE(shown(w.FormatMenu()));
        EXPECT_TRUE(shown(w.ImportExportButton()));
        EXPECT_TRUE(shown(w.CancelButton()));
    }
}

TEST_F(ImportExportWindow, HelpTextsEndAsTheirParagraphsDo)
{
    EXPECT_EQ(opened(true, 4).HelpText().text(),
              "Items can be re-ordered by dragging them around." + CR + CR + "Check an item's checkbox to include it."
                  + CR + CR
                  + "The service name, username and password items are required fields (these items cannot be "
                    "deselected)."
                  + CR + CR);
    EXPECT_EQ(opened(false, 6).HelpText().text(), "Select a 'Web Confidential' tab-text file." + CR + CR
                                                      + "Field order is: Blank, Name, Web Address, Username, "
                                                        "Password, Notes.");
    EXPECT_EQ(opened(false, 7).HelpText().text(), "Select a 'URL Manager Pro' file." + CR + CR);
    ImportExportDialog& w = opened(false, 8);
    const QString titled = w.HelpText().text();
    EXPECT_TRUE(titled.endsWith("'AddToNotes' - Appends column to notes" + CR + "'Category' - Category or group" + CR));
    // A format that hides the help text leaves the last one in place.
    w.FormatMenu().setListIndex(1);
    EXPECT_FALSE(shown(w.HelpText()));
    EXPECT_EQ(w.HelpText().text(), titled);
}

TEST_F(ImportExportWindow, EncryptedRowsShowPasswordAndCategoriesInTheListsPlace)
{
    ImportExportDialog& w = opened(true);
    EXPECT_EQ(w.ServiceTitleText().text(), "Categories To Export:");
    EXPECT_FALSE(shown(w.ServiceDataFieldsListBox()));
    EXPECT_FALSE(shown(w.SeparatorPopupMenu()));
    for (const QWidget* c : std::initializer_list<const QWidget*> {
             &w.CategoryListBox(), &w.MasterPasswordTitleText(), &w.MasterPasswordField(), &w.UnmaskButton(),
             &w.SetAllButton(), &w.ClearAllButton(), &w.HelpText() })
        EXPECT_TRUE(shown(*c)) << c->objectName().toStdString();
    EXPECT_EQ(w.CategoryListBox().geometry(), QRect(22, 91, 140, 161));
    EXPECT_EQ(rowsOf(w.CategoryListBox()), (QStringList { "Business", "Personal", "DAVoruziredive" }));
    for (int i = 0; i < w.CategoryListBox().listCount(); ++i)
        EXPECT_TRUE(w.CategoryListBox().cellCheck(i, 0));
    EXPECT_EQ(w.MasterPasswordField().geometry(), QRect(22, 320, 170, 22));
    EXPECT_EQ(w.UnmaskButton().geometry(), QRect(198, 318, 26, 26));
    EXPECT_EQ(w.MasterPasswordField().text(), "Secret1");
    EXPECT_TRUE(w.MasterPasswordField().isPassword());
    EXPECT_TRUE(w.HelpText().text().startsWith("Select the categories and master password you want included in the "
                                               "exported file."
                                               + CR + CR));

    w.setExportMode(false);
    w.formatMenuChange();
    EXPECT_EQ(w.ServiceTitleText().text(), "Master Password Of File:");
    EXPECT_EQ(w.MasterPasswordField().geometry(), QRect(22, 91, 170, 22));
    EXPECT_EQ(w.UnmaskButton().geometry(), QRect(198, 89, 26, 26));
    EXPECT_TRUE(shown(w.MasterPasswordField()));
    for (const QWidget* c :
         std::initializer_list<const QWidget*> { &w.CategoryListBox(), &w.MasterPasswordTitleText(), &w.SetAllButton(),
                                                 &w.HelpText(), &w.ServiceDataFieldsListBox() })
        EXPECT_FALSE(shown(*c)) << c->objectName().toStdString();

    // Only "All": an empty category list.
    store::state().CategoryNameArray = fw::Array<QString> { "All" };
    w.setExportMode(true);
    EXPECT_EQ(w.CategoryListBox().listCount(), 0);
}

// --- Field lists ---

TEST_F(ImportExportWindow, CustomListIsReorderedAndRebuiltWhenChosenAgain)
{
    ImportExportDialog& w = opened(false, 4);
    fw::ListBox& list = w.ServiceDataFieldsListBox();
    list.setCellCheck(3, 0, true); // "Web Address"
    dragRow(list, 3, 0);
    dragRow(list, 1, 5); // "Name" below "Type"
    QStringList included;
    for (const transfer::FieldRow& r : w.fieldRows())
        if (r.included())
            included << r.text;
    EXPECT_EQ(included, (QStringList { "Web Address", "Username", "Password", "Name" }));
    EXPECT_EQ(w.fieldRows().at(0).hasCheckBox, true);

    // Another format and back: the first order again, nothing checked.
    w.FormatMenu().setListIndex(1);
    w.FormatMenu().setListIndex(4);
    EXPECT_EQ(rowsOf(list).mid(0, 4), (QStringList { "Name", "Username", "Password", "Web Address" }));
    for (const transfer::FieldRow& r : w.fieldRows())
        EXPECT_FALSE(r.checked);
}

TEST_F(ImportExportWindow, SeparatorChoiceOutlivesReopeningInTheOtherDirection)
{
    ImportExportDialog& w = opened(false, 4);
    EXPECT_EQ(rowsOf(w.SeparatorPopupMenu()), (QStringList { ";", ",", "<tab>", "|" }));
    EXPECT_EQ(w.separatorRow(), ";");
    w.SeparatorPopupMenu().setListIndex(2);
    opened(true, 4);
    EXPECT_EQ(opened(false, 8).separatorRow(), "<tab>");
}

TEST_F(ImportExportWindow, EnableCheckboxesSparesTheRequiredRowsAndTheirMarks)
{
    ImportExportDialog& w = transfer::importExportDialogInstance();
    fw::ListBox& list = w.ServiceDataFieldsListBox();
    list.deleteAllRows();
    for (const char* row : { "Name", "Web Address", "Username", "Password", "Notes" })
        list.addRow(row);
    w.enableCheckboxes(true);
    QStringList boxes;
    for (const transfer::FieldRow& r : w.fieldRows())
        if (r.hasCheckBox)
            boxes << r.text;
    EXPECT_EQ(boxes, (QStringList { "Web Address", "Notes" }));
    w.enableCheckboxes(false);
    for (const transfer::FieldRow& r : w.fieldRows())
        EXPECT_TRUE(!r.hasCheckBox && r.included());
}

// --- Category check-all ---

TEST_F(ImportExportWindow, SetAllAndClearAllTickEveryCategory)
{
    ImportExportDialog& w = opened(true);
    fw::ListBox& list = w.CategoryListBox();
    list.setCellCheck(0, 0, false);
    w.SetAllButton().click();
    for (int i = 0; i < list.listCount(); ++i)
        EXPECT_TRUE(list.cellCheck(i, 0)) << list.list(i).toStdString(); // "DAVoruziredive" too
    w.ClearAllButton().click();
    for (int i = 0; i < list.listCount(); ++i)
        EXPECT_FALSE(list.cellCheck(i, 0)) << list.list(i).toStdString();

    // No category chosen: the file carries the deletion marks alone.
    w.ImportExportButton().click();
    EXPECT_EQ(calls, QStringList { "exportServicesToFile(Deleted|Secret1)" });
}

// --- Dispatch ---

TEST_F(ImportExportWindow, ActionButtonRunsTheRoutineOfTheChosenRow)
{
    struct Case {
        bool exportMode;
        int row;
        QString call;
    };
    const Case cases[] = {
        { true, 0, "exportServicesToFile(Business,Personal,DAVoruziredive,Deleted|Secret1)" },
        { true, 1, "exportAsQNText" },
        { true, 2, "exportAsPWText" },
        { true, 3, "exportAsPrintableText" },
        { true, 4, "exportAsCustomText" },
        { false, 0, "importServicesFromFile(Secret1)" },
        { false, 1, "importAsQNText" },
        { false, 2, "importAsPWText" },
        { false, 3, "importAsCustomText(true)" },
        { false, 4, "importAsCustomText(false)" },
        { false, 5, "importAsWebBookmarks" },
        { false, 6, "importAsWCText" },
        { false, 7, "importAsURLManagerPro" },
        { false, 8, "importAsTitledCustomText" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        calls.clear();
        hosts.clear();
        ImportExportDialog& w = opened(c.exportMode, c.row);
        w.show();
        transfer::state().isModalDialogOpen = true;
        w.ImportExportButton().click();
        EXPECT_EQ(calls, QStringList { c.call });
        for (transfer::TextTransferHost* h : hosts)
            EXPECT_EQ(h, static_cast<transfer::TextTransferHost*>(&w));
        // An export ends the showing whether or not a file was chosen; an
        // import leaves that to the importer.
        EXPECT_EQ(w.isVisible(), !c.exportMode);
        EXPECT_EQ(transfer::state().isModalDialogOpen, !c.exportMode);
    }
}

TEST_F(ImportExportWindow, EncryptedRowsRefuseAnEmptyPassword)
{
    for (bool exportMode : { true, false }) {
        SCOPED_TRACE(exportMode ? "export" : "import");
        testenv::fakeMessageBox().shown.clear();
        ImportExportDialog& w = opened(exportMode);
        w.show();
        transfer::state().isModalDialogOpen = true;
        w.MasterPasswordField().setText("");
        w.ImportExportButton().click();
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(testenv::fakeFileChooser().requests.empty());
        EXPECT_EQ(testenv::fakeMessageBox().texts(),
                  QStringList { exportMode ? "Please enter a master password for the file you are exporting."
                                           : "Please enter the master password of the file you are importing." });
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(transfer::state().isModalDialogOpen);
    }
    // The import took its backup before the password was looked at.
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(ImportExportWindow, CancelledFileChoiceHidesAnExportAndKeepsAnImportOpen)
{
    transfer::resetTransferRoutines();
    for (bool exportMode : { true, false }) {
        ImportExportDialog& w = opened(exportMode);
        w.show();
        testenv::fakeFileChooser().cancel();
        w.ImportExportButton().click();
        EXPECT_EQ(w.isVisible(), !exportMode) << (exportMode ? "export" : "import");
    }
    EXPECT_EQ(testenv::fakeFileChooser().requests.size(), 2u);
}

// --- The backup before an import ---

TEST_F(ImportExportWindow, EveryImportFirstWritesANamedEncryptedBackup)
{
    struct Case {
        QString account;
        fw::Date when;
        QString name;
    };
    const Case cases[] = {
        { "Default", fw::Date(2014, 3, 5, 9, 7), "Prefs-Default-Backup 0907 5Mar2014.txt" },
        { "Work", fw::Date(2014, 12, 31, 23, 59, 59), "Prefs-Work-Backup 2359 31Dec2014.txt" },
        { "Default", fw::Date(2015, 1, 1, 0, 5), "Prefs-Default-Backup 0005 1Jan2015.txt" },
    };
    // Nothing to save: the backup is written all the same.
    store::state().ServiceDataChanged = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(dir.filePath("Backups")).removeRecursively(); // made again when missing
        store::state().UserNameAccount = c.account;
        testenv::fakeTime().setLocalDate(c.when);
        bool backedUp = false;
        onImport = [&](transfer::TextTransferHost&) { backedUp = QFile::exists(dir.filePath("Backups/" + c.name)); };
        opened(false, 1).ImportExportButton().click();
        EXPECT_TRUE(backedUp);
        EXPECT_EQ(backups(), QStringList { c.name });
        const QByteArray text = store::readDataFile(fw::FolderItem(dir.filePath("Backups/" + c.name)));
        EXPECT_FALSE(text.isEmpty());
    }

    // A second import in the same minute replaces that minute's backup. The
    // check above refers to the loop's case and flag, which are gone now.
    onImport = nullptr;
    opened(false, 5).ImportExportButton().click();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(ImportExportWindow, AnImportWhoseBackupCannotBeWrittenDoesNotStart)
{
    // "Backups" is a file, so no folder can be made there.
    QFile blocker(dir.filePath("Backups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ImportExportDialog& w = opened(false, 1);
    w.show();
    w.ImportExportButton().click();
    // Without a data folder at all, likewise.
    app::state().BackupFolder = fw::FolderItem();
    w.ImportExportButton().click();

    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(testenv::fakeMessageBox().texts().size(), 2);
    for (const QString& text : testenv::fakeMessageBox().texts())
        EXPECT_TRUE(text.startsWith("The backup of your data could not be written before the import"))
            << text.toStdString();
    EXPECT_TRUE(w.isVisible());
    // An export needs no backup.
    opened(true, 1).ImportExportButton().click();
    EXPECT_EQ(calls, QStringList { "exportAsQNText" });
}

// --- Unmask ---

TEST_F(ImportExportWindow, UnmaskShowsOnlyWhatTheUserTyped)
{
    ImportExportDialog& w = opened(true);
    fw::TextField& field = w.MasterPasswordField();
    // The master password the window starts with is never shown.
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_TRUE(field.isPassword());
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);

    // Typed over, it shows nothing until it has been empty.
    field.setText("OtherPass");
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_TRUE(field.isPassword());
    field.setText(QString());
    field.setText("OtherPass");
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_FALSE(field.isPassword());
    w.UnmaskButton_Action(w.UnmaskButton());
    EXPECT_TRUE(field.isPassword());

    w.UnmaskButton_Action(w.UnmaskButton());
    testenv::fakeTime().advance(14999);
    EXPECT_FALSE(field.isPassword());
    testenv::fakeTime().advance(1);
    EXPECT_TRUE(field.isPassword());

    // Shown when the window is opened again: masked with the master
    // password back in the field.
    w.UnmaskButton_Action(w.UnmaskButton());
    w.setExportMode(false);
    EXPECT_TRUE(field.isPassword());
    EXPECT_EQ(field.text(), "Secret1");
}

TEST_F(ImportExportWindow, NoEditShowsAnyOfTheMasterPassword)
{
    store::state().MasterPassword = uitest::kPrefilled;
    ImportExportDialog& w = opened(true);
    uitest::checkPrefillEdits(
        w.MasterPasswordField(), [&] { w.setExportMode(true); }, [&] { w.UnmaskButton_Action(w.UnmaskButton()); },
        w.HelpText());
}

// --- Ways out ---

TEST_F(ImportExportWindow, EveryWayOutGivesBackTheModalFlagAndTheIdleLock)
{
    struct Case {
        const char* name;
        bool exportMode;
        int row;
        std::function<void(ImportExportDialog&)> end;
    };
    const Case cases[] = {
        { "cancel an import", false, 0, [](ImportExportDialog& w) { w.CancelButton().click(); } },
        { "cancel an export", true, 0, [](ImportExportDialog& w) { w.CancelButton().click(); } },
        { "close box", false, 0, [](ImportExportDialog& w) { w.close(); } },
        { "an export", true, 1, [](ImportExportDialog& w) { w.ImportExportButton().click(); } },
        { "an import that hides the window", false, 1, [](ImportExportDialog& w) { w.ImportExportButton().click(); } },
        { "an import that fails after hiding the window", false, 2,
          [](ImportExportDialog& w) { w.ImportExportButton().click(); } },
    };
    onImport = [this](transfer::TextTransferHost& h) {
        h.hideWindow();
        if (calls.last() == "importAsPWText")
            throw std::runtime_error("unreadable file");
    };
    testenv::fakeExceptionPolicy().allowed = true;
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        testenv::fakeModalHook().on<ImportExportDialog>([&](ImportExportDialog& w) {
            ran = true;
            EXPECT_TRUE(transfer::state().isModalDialogOpen);
            EXPECT_TRUE(app::state().AutoLockSuspended);
            EXPECT_EQ(w.title(), c.exportMode ? "Export" : "Import");
            EXPECT_EQ(w.left(), main.left() + 20);
            w.FormatMenu().setListIndex(c.row);
            c.end(w);
        });
        if (c.exportMode)
            main.FileExport_Action();
        else
            main.FileImport_Action();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(transfer::state().isModalDialogOpen);
        EXPECT_FALSE(app::state().AutoLockSuspended);
        ImportExportDialog* w = fw::findWindow<ImportExportDialog>();
        EXPECT_TRUE(w == nullptr || !w->isVisible());
    }
    EXPECT_EQ(testenv::fakeExceptionPolicy().records.size(), 1u);
}

TEST_F(ImportExportWindow, ButtonsHideTheWindowAndTheCloseBoxEndsIt)
{
    ImportExportDialog* first = &opened(false, 4);
    first->SeparatorPopupMenu().setListIndex(3);
    first->show();
    first->CancelButton().click();
    EXPECT_EQ(&transfer::importExportDialogInstance(), first);
    EXPECT_EQ(first->separatorRow(), "|");

    // The encrypted import's own end hides the window through the links;
    // with no window open, none is made for it.
    first->show();
    const auto importWindows = transfer::importWindowsForTransfer();
    importWindows->hideImportExportWindow();
    EXPECT_FALSE(first->isVisible());
    first->close();
    testenv::drainEvents();
    importWindows->hideImportExportWindow();
    EXPECT_EQ(fw::findWindow<ImportExportDialog>(), nullptr);
    EXPECT_EQ(transfer::importExportDialogInstance().separatorRow(), ";");
}

} // namespace

// A long import tells in the title how far it is; the title comes back
// however the import ends.
TEST_F(ImportExportWindow, ImportProgressShowsInTheTitleUntilTheImportEnds)
{
    QStringList titles;
    onImport = [&](transfer::TextTransferHost& h) {
        auto& w = static_cast<ImportExportDialog&>(h);
        h.showProgress(250, 1000);
        titles << w.title();
        h.showProgress(1000, 1000);
        titles << w.title();
        if (calls.last() == "importAsPWText")
            throw std::runtime_error("unreadable file");
    };
    ImportExportDialog& w = opened(false, 1);
    w.ImportExportButton().click();
    EXPECT_EQ(titles, (QStringList { "Import (25%)", "Import (100%)" }));
    EXPECT_EQ(w.title(), "Import");

    testenv::fakeExceptionPolicy().allowed = true;
    w.FormatMenu().setListIndex(2);
    w.ImportExportButton().click();
    EXPECT_EQ(w.title(), "Import");
}
