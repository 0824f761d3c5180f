// Adding rows with "+" and committing edited cells: added names in
// italics, renames refilled by the deferred rebuilds, the merge question
// and the names the organiser refuses.
#include "organiser_ui_test.h"

#include <QLineEdit>

#include "app/ui/app_state.h"
#include "app/ui/quit_guard.h"
#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "organiser/ui/merge_category_dialog.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"

namespace {

using namespace organiserui;
using organiser::MergeCategoryDialog;
using organiser::OrganizeServicesDialog;

// Types the text over the cell's editor (the one open, else a new one on
// that row) and ends the edit with Return.
void commit(fw::ListBox& list, int row, const QString& text)
{
    if (!editorOf(list))
        list.editCell(row, 0);
    QLineEdit* editor = editorOf(list);
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    uitest::sendKey(editor, Qt::Key_Return, "\r");
    testenv::drainEvents();
}

int rowNamed(const fw::ListBox& list, const QString& name)
{
    return int(rowsOf(list).indexOf(name));
}

bool listed(const QString& category)
{
    const store::TextArray& names = store::state().CategoryNameArray;
    return std::find(names.begin(), names.end(), category) != names.end();
}

class Edits : public OrganiserWindowTest {
protected:
    void SetUp() override
    {
        OrganiserWindowTest::SetUp();
        setRows({ "Mail|Work|Post/Inbox|100", "Bank|Work|Money/Cards|100", "Sofa|Home|House|100" });
        open();
        categories().setListIndex(rowNamed(categories(), "Work"));
    }

    fw::ListBox& categories() { return window().CategoryListbox(); }
    fw::ListBox& upper() { return window().MSBSubCategoryListbox(); }
    fw::ListBox& lower() { return window().LSBSubCategoryListbox(); }
    void answerMerge(bool yes)
    {
        testenv::fakeModalHook().on<MergeCategoryDialog>([this, yes](MergeCategoryDialog& d) {
            question = d.DescriptionText().text();
            title = d.title();
            (yes ? d.YesButton() : d.NoButton()).push();
        });
    }
    QString question;
    QString title;
};

TEST_F(Edits, AnAddedCategoryIsRecordedInItalicsAndNothingElseChanges)
{
    OrganizeServicesDialog& w = window();
    w.AddCategoryButton().action.raise();
    const int row = categories().lastIndex();
    EXPECT_EQ(categories().list(row), "Untitled");
    EXPECT_EQ(w.CategoryLBOldValStr, "Untitled");
    EXPECT_TRUE(w.isNewCategory);
    commit(categories(), row, "Archive");
    EXPECT_EQ(w.NewCategoryArray, (QStringList { "Archive" }));
    EXPECT_FALSE(w.isNewCategory);
    EXPECT_FALSE(listed("Archive"));
    EXPECT_EQ(w.RebuildTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(italicRowsOf(categories()), (QStringList { "Archive" }));
}

TEST_F(Edits, AnUntitledRowLeftUnchangedDoesNotTurnTheNextRenameIntoAnAddedName)
{
    OrganizeServicesDialog& w = window();
    w.AddCategoryButton().action.raise();
    commit(categories(), categories().lastIndex(), "Untitled");
    EXPECT_FALSE(w.isNewCategory);
    commit(categories(), rowNamed(categories(), "Work"), "Office");
    EXPECT_TRUE(w.NewCategoryArray.isEmpty());
    EXPECT_TRUE(listed("Office"));
}

TEST_F(Edits, ARenameMovesTheServicesAndTheListIsRefilledSortedAfterTheEvent)
{
    commit(categories(), rowNamed(categories(), "Work"), "Alpha");
    // Return ended the edit, not the window.
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(rows().at(0), "Mail|Alpha|Post/Inbox|" + now());
    EXPECT_EQ(window().RebuildTimer().mode(), fw::Timer::Single);
    testenv::fakeTime().advance(100);
    const QStringList shown = rowsOf(categories());
    EXPECT_LT(shown.indexOf("Alpha"), shown.indexOf("Home"));
    EXPECT_FALSE(shown.contains("Work"));
    EXPECT_TRUE(fw::FolderItem(dir_.filePath("Prefs.txt")).exists());
}

// A quit while a cell is being edited ends the edit as a click elsewhere
// does, waits for its commit (a merge asks first), and only then saves: the
// data file holds the rename.
TEST_F(Edits, AQuitEndsTheEditUnderWayAndItsSaveTakesItIn)
{
    // Work becomes Alpha, then Alpha goes into Home.
    const struct {
        const char* from;
        const char* to;
        bool merge;
    } rows[] = { { "Work", "Alpha", false }, { "Alpha", "Home", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        answerMerge(true);
        testenv::fakeTime().advance(200);
        fw::ListBox& list = categories();
        list.editCell(rowNamed(list, QString::fromLatin1(row.from)), 0);
        QLineEdit* editor = editorOf(list);
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(row.to));
        question.clear();
        app::state().QuitDataSettled = false;

        EXPECT_FALSE(app::keepRunningForUnsavedData());
        EXPECT_EQ(!question.isEmpty(), row.merge);
        const store::StoreState& s = store::state();
        store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(s.PrefsFile)));
        const QString core = QString::fromUtf8(crypto::decryptCoreBlock(
            store::getPrefValue(QStringLiteral("xCoreVaultx")), crypto::hashMasterPassword(s.MasterPassword)));
        EXPECT_TRUE(core.contains(QStringLiteral("xServiceCategoryArray1x ") + row.to));
    }
}

TEST_F(Edits, AnExistingNameAsksAndMergesOnYesOnly)
{
    answerMerge(false);
    commit(categories(), rowNamed(categories(), "Work"), "Home");
    EXPECT_EQ(title, "Category Already Exists");
    EXPECT_TRUE(question.startsWith("The category name you have entered already exists."));
    EXPECT_EQ(rows().at(0), "Mail|Work|Post/Inbox|100");
    EXPECT_EQ(window().RebuildTimer().mode(), fw::Timer::Off);

    answerMerge(true);
    commit(categories(), rowNamed(categories(), "Home"), "Work");
    EXPECT_EQ(rows().at(2), "Sofa|Work|House|" + now());
    EXPECT_FALSE(listed("Home"));
    EXPECT_TRUE(listed("Work"));
}

TEST_F(Edits, TheQuestionAnswersNoOnReturnAndOnItsCloseBox)
{
    const std::function<void(MergeCategoryDialog&)> ways[] = {
        [](MergeCategoryDialog& d) { uitest::sendKey(&d.YesButton(), Qt::Key_Return, "\r"); },
        [](MergeCategoryDialog& d) { d.close(); },
    };
    for (const auto& way : ways) {
        testenv::fakeModalHook().on<MergeCategoryDialog>([&](MergeCategoryDialog& d) {
            question = d.DescriptionText().text();
            way(d);
        });
        organiser::MergeCategoryConfirmed() = true;
        EXPECT_FALSE(organiser::askMergeQuestion("Which?"));
        EXPECT_EQ(question, "Which?");
    }
}

TEST_F(Edits, RefusedCategoryNamesAreToldAndTheCellGoesBack)
{
    for (const char* name : { "All", "deleted", "" }) {
        commit(categories(), rowNamed(categories(), "Work"), name);
        EXPECT_GE(rowNamed(categories(), "Work"), 0) << name;
        EXPECT_EQ(rows().at(0), "Mail|Work|Post/Inbox|100") << name;
    }
    EXPECT_EQ(testenv::fakeMessageBox().shown.size(), 3u);
    EXPECT_EQ(window().RebuildTimer().mode(), fw::Timer::Off);
}

TEST_F(Edits, SubcategoryCellsRefuseASlashTypedAndCommitted)
{
    const int money = rowNamed(upper(), "Money");
    upper().editCell(money, 0);
    QLineEdit* editor = editorOf(upper());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    uitest::sendKey(editor, Qt::Key_F, "F");
    uitest::sendKey(editor, Qt::Key_Slash, "/");
    EXPECT_EQ(editor->text(), "F");
    // A text that holds one anyway (put in the cell past the editor) is
    // refused at the commit.
    upper().setCell(money, 0, "Fin/ance");
    uitest::sendKey(editor, Qt::Key_Escape);
    testenv::drainEvents();
    EXPECT_EQ(testenv::fakeMessageBox().texts().value(0), "A subcategory name cannot contain \"/\".");
    EXPECT_EQ(upper().list(money), "Money");
    EXPECT_EQ(rows().at(1), "Bank|Work|Money/Cards|100");
}

TEST_F(Edits, LevelRenamesRefillTheirListAfterTheEvent)
{
    commit(upper(), rowNamed(upper(), "Money"), "Finance");
    EXPECT_EQ(rows().at(1), "Bank|Work|Finance/Cards|" + now());
    testenv::fakeTime().advance(100);
    EXPECT_EQ(rowsOf(upper()), (QStringList { "All Subcategories", "No Subcategory", "Finance", "Post" }));

    upper().setListIndex(rowNamed(upper(), "Finance"));
    commit(lower(), rowNamed(lower(), "Cards"), "Loans");
    EXPECT_EQ(rows().at(1), "Bank|Work|Finance/Loans|" + now());
    testenv::fakeTime().advance(100);
    EXPECT_EQ(rowsOf(lower()), (QStringList { "No Subcategory", "Loans" }));
}

TEST_F(Edits, AddedLevelsAreListedWhereTheyBelong)
{
    OrganizeServicesDialog& w = window();
    w.AddMSBSubcategoryButton().action.raise();
    commit(upper(), upper().lastIndex(), "Travel");
    upper().setListIndex(rowNamed(upper(), "Post"));
    w.AddLSBSubcategoryButton().action.raise();
    commit(lower(), lower().lastIndex(), "Drafts");
    EXPECT_EQ(w.NewMSBSubCategoryArray, (QStringList { "Travel" }));
    EXPECT_EQ(w.NewLSBSubCategoryArray, (QStringList { "Drafts" }));
    w.rebuildMSBSubCategoryListbox("Money");
    EXPECT_EQ(italicRowsOf(upper()), (QStringList { "Travel" }));
    EXPECT_EQ(italicRowsOf(lower()), (QStringList { "Drafts" }));
    // Not under "All Subcategories".
    upper().setListIndex(0);
    EXPECT_TRUE(italicRowsOf(lower()).isEmpty());
}

} // namespace

// --- Edits ended by a click ---

namespace {

enum class Lists { Categories, Upper, Lower };

// Edits ended by the user's click on another list, on the active window.
class EndedByAClick : public OrganiserWindowTest {
protected:
    void SetUp() override
    {
        OrganiserWindowTest::SetUp();
        setRows({ "Visa|Home|Bank/Cards|100", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                  "Desk|Work|Office/Chairs|100" });
        open();
        ASSERT_TRUE(uitest::activate(&window()));
        list(Lists::Categories).setListIndex(rowNamed(list(Lists::Categories), "Home"));
        list(Lists::Upper).setListIndex(rowNamed(list(Lists::Upper), "Bank"));
        testenv::fakeModalHook().on<MergeCategoryDialog>([this](MergeCategoryDialog& d) {
            questions << d.DescriptionText().text();
            d.NoButton().push();
        });
    }

    fw::ListBox& list(Lists which)
    {
        switch (which) {
        case Lists::Categories: return window().CategoryListbox();
        case Lists::Upper: return window().MSBSubCategoryListbox();
        case Lists::Lower: return window().LSBSubCategoryListbox();
        }
        return window().CategoryListbox();
    }

    // Starts editing the row named `row` and types `text` over its name
    // (`text` may hold "/", which the editor's keys refuse: it is then put
    // in whole, as a paste past the key filter would).
    void typeOver(fw::ListBox& l, const QString& row, const QString& text)
    {
        l.editCell(rowNamed(l, row), 0);
        QLineEdit* editor = editorOf(l);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->hasFocus());
        editor->selectAll();
        if (text.isEmpty())
            uitest::sendKey(editor, Qt::Key_Backspace);
        else if (text.contains('/'))
            editor->setText(text);
        for (const QChar c : text.contains('/') ? QString() : text)
            uitest::sendKey(editor, c.toUpper().unicode(), QString(c));
    }

    void clickRow(fw::ListBox& l, const QString& row)
    {
        const int index = rowNamed(l, row);
        ASSERT_GE(index, 0) << row.toStdString();
        uitest::click(l.viewport(), l.visualItemRect(l.topLevelItem(index)).center());
        testenv::drainEvents();
    }

    QStringList questions;
};

struct ClickCase {
    const char* what;
    Lists edited;
    const char* row;
    const char* typed;
    Lists clicked;
    const char* clickedRow;
    // The services afterwards; "NOW" stands for the stamp of the change.
    std::vector<const char*> services;
    // A refused name: the message told.
    const char* message;
};

class EditEndedByAClick : public EndedByAClick, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(EditEndedByAClick, CommitsTheEditedRowWithTheTypedTextAndNothingElse)
{
    const ClickCase& c = GetParam();
    typeOver(list(c.edited), c.row, c.typed);
    clickRow(list(c.clicked), c.clickedRow);

    QStringList expected;
    for (const char* service : c.services)
        expected << QString::fromUtf8(service).replace("NOW", now());
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    EXPECT_EQ(testenv::fakeMessageBox().texts(), c.message ? QStringList { c.message } : QStringList());
    // The click chose its row, and the refills after the commit keep it.
    testenv::fakeTime().advance(100);
    EXPECT_EQ(list(c.clicked).list(list(c.clicked).listIndex()), c.clickedRow);
    if (c.message) {
        EXPECT_LT(rowNamed(list(c.edited), c.typed), 0) << "the refused name is left in the list";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Organiser, EditEndedByAClick, ::testing::Values(
    ClickCase {"a lower level, ended on another category", Lists::Lower, "Cards", "Debit",
               Lists::Categories, "Work",
               {"Visa|Home|Bank/Debit|NOW", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"}, nullptr},
    ClickCase {"a lower level, ended on another upper level", Lists::Lower, "Cards", "Coins",
               Lists::Upper, "Cash",
               {"Visa|Home|Bank/Coins|NOW", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"}, nullptr},
    ClickCase {"an upper level, ended on another category", Lists::Upper, "Bank", "Money",
               Lists::Categories, "Work",
               {"Visa|Home|Money/Cards|NOW", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"}, nullptr},
    ClickCase {"a category, ended on another category", Lists::Categories, "Home", "House",
               Lists::Categories, "Work",
               {"Visa|House|Bank/Cards|NOW", "Penny|House|Cash/Coins|NOW", "Note|House|Cash/Notes|NOW",
                "Desk|Work|Office/Chairs|100"}, nullptr},
    ClickCase {"a reserved category name, ended on another category", Lists::Categories, "Home", "Deleted",
               Lists::Categories, "Work",
               {"Visa|Home|Bank/Cards|100", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"},
               "The names \"All\" and \"Deleted\" are reserved and cannot be given to a category."},
    ClickCase {"an empty lower level, ended on another upper level", Lists::Lower, "Cards", "",
               Lists::Upper, "Cash",
               {"Visa|Home|Bank/Cards|100", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"}, "Please enter a valid subcategory name."},
    // The editor takes no text holding "/": the edit ends without a commit.
    ClickCase {"an upper level holding \"/\", ended on another category", Lists::Upper, "Bank", "Mo/ney",
               Lists::Categories, "Work",
               {"Visa|Home|Bank/Cards|100", "Penny|Home|Cash/Coins|100", "Note|Home|Cash/Notes|100",
                "Desk|Work|Office/Chairs|100"}, nullptr}));
// clang-format on

TEST_F(EndedByAClick, PressingPlusCommitsTheEditFirstAndStartsTheAddedRow)
{
    struct Case {
        Lists edited;
        const char* row;
        const char* typed;
        fw::BevelButton& (OrganizeServicesDialog::*plus)();
        QString renamed;
    };
    const Case cases[] = {
        { Lists::Lower, "Cards", "Debit", &OrganizeServicesDialog::AddLSBSubcategoryButton, "Visa|Home|Bank/Debit|" },
        { Lists::Categories, "Home", "House", &OrganizeServicesDialog::AddCategoryButton, "Visa|House|Bank/Debit|" },
    };
    OrganizeServicesDialog& w = window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fw::ListBox& l = list(c.edited);
        typeOver(l, c.row, c.typed);
        fw::BevelButton& plus = (w.*c.plus)();
        uitest::click(&plus, plus.rect().center());
        testenv::drainEvents();
        const QStringList& added = c.edited == Lists::Lower ? w.NewLSBSubCategoryArray : w.NewCategoryArray;
        EXPECT_EQ(rows().at(0), c.renamed + now());
        EXPECT_TRUE(added.isEmpty());
        // The added row is being edited, and is recorded when committed.
        QLineEdit* editor = editorOf(l);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "Untitled");
        editor->setText("Added");
        uitest::sendKey(editor, Qt::Key_Return, "\r");
        testenv::drainEvents();
        EXPECT_EQ(added, QStringList { "Added" });
        EXPECT_EQ(rows().at(0), c.renamed + now());
        testenv::fakeTime().advance(100);
    }
    EXPECT_TRUE(questions.isEmpty());
}

} // namespace
