// Adding rows with "+" and committing edited cells: added names in
// italics, renames refilled by the deferred rebuilds, the merge question
// and the names the organiser refuses.
#include "organiser_ui_test.h"

#include <QLineEdit>

#include "organiser/ui/merge_category_dialog.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"

namespace {

using namespace organiserui;
using organiser::MergeCategoryDialog;
using organiser::OrganizeServicesDialog;

QLineEdit* editorOf(fw::ListBox& list)
{
    for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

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
    // A text that holds one anyway (pasted past the editor) is refused at
    // the commit.
    editor->setText("Fin/ance");
    uitest::sendKey(editor, Qt::Key_Escape);
    testenv::drainEvents();
    upper().setCell(money, 0, "Fin/ance");
    window().MSBSubCategoryListbox_CellLostFocus(upper(), money, 0);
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
