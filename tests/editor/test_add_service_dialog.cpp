// The service editor window on the offscreen platform: its controls, the
// two openings, limits that apply to typing only, the category and
// subcategory boxes, the textclip mode, the buttons, the help line and the
// window's own save, cancel and close.
#include "editor_test.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include "app/ui/app_state.h"
#include "distribution/job_list.h"
#include "editor/service_save.h"
#include "editor/ui/add_service_dialog.h"
#include "editor/ui/editor_links.h"
#include "framework/files/folder_item.h"
#include "framework/platform.h"
#include "framework/text/numbers.h"
#include "framework/time/locale_texts.h"
#include "framework/ui/picture.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "store/category_helpers.h"
#include "store/store_state.h"
#include "support/accented_names.h"
#include "support/fake_links.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/job_lookup.h"
#include "transfer/links.h"
#include "transfer/transfer_state.h"

namespace {

using editor::AddServiceDialog;
using editor::addServiceDialogInstance;
using namespace editortest;

void sendKey(QWidget* w, const QString& text, int key = 0)
{
    if (key == 0)
        key = text.isEmpty() ? 0 : text.toUpper()[0].unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        sendKey(w, QString(c));
}

std::shared_ptr<fw::Picture> solidPicture()
{
    QImage image(26, 26, QImage::Format_RGB32);
    image.fill(Qt::black);
    return std::make_shared<fw::Picture>(image);
}

testenv::FakeKeyboardState& keyboard()
{
    return *std::dynamic_pointer_cast<testenv::FakeKeyboardState>(fw::platform().keyboard);
}

class WindowTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        store::links().mainWindow = mainwindow::windowForStore();
        store::links().serviceEditor = editor::windowForStore();
        app::state().HelpTextColor = QColor(0, 0, 0);
        app::state().HelpTextAlertColor = QColor(170, 0, 0);
        store::StoreState& s = store::state();
        s.PasswordGeneratorType = "Alphanumeric";
        s.PasswordSize = 12;
        for (const char* c : { "Work", "Leisure" })
            s.CategoryNameArray.append(c);
        store::sortCategories();
        keyboard().controlDown = false;
    }
    void TearDown() override
    {
        keyboard().controlDown = false;
        testenv::destroyAllWindows();
        EditorTest::TearDown();
    }

    AddServiceDialog& dialog() { return addServiceDialogInstance(); }
    mainwindow::MainWindow& main() { return mainwindow::mainWindowInstance(); }

    // The main window shows the service of that name under "All".
    void chooseInMainWindow(const QString& name)
    {
        fw::PopupMenu& category = main().CategoryPopupMenu();
        if (category.listCount() == 0)
            category.addRow("All");
        category.setListIndex(0);
        fw::PopupMenu& services = main().ServiceMenu();
        services.deleteAllRows();
        services.addRow(name);
        services.setListIndex(0);
    }

    // Runs the opening with `script` inside its modal showing; the window is
    // hidden afterwards unless the script did so.
    void whileShown(const std::function<void()>& open, const std::function<void(AddServiceDialog&)>& script)
    {
        bool ran = false;
        testenv::fakeModalHook().on<AddServiceDialog>([&](AddServiceDialog& w) {
            ran = true;
            script(w);
            w.hide();
        });
        open();
        EXPECT_TRUE(ran);
    }
};

// --- The window as created ---

TEST_F(WindowTest, ControlsAtCreation)
{
    AddServiceDialog& w = dialog();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), "");
    EXPECT_EQ(w.width(), 616);
    EXPECT_EQ(w.height(), 340);
    EXPECT_EQ(&w, &addServiceDialogInstance());
    EXPECT_EQ(w.SaveButton().caption(), "Save");
    EXPECT_EQ(w.CancelButton().caption(), "Cancel");
    EXPECT_EQ(w.TextclipCheckBox().caption(), "Textclip");
    EXPECT_FALSE(w.TextclipCheckBox().value());
    EXPECT_EQ(w.LastModifiedText().text(), "Last Modified:");
    EXPECT_EQ(w.StaticText1().text(), "Name:");
    EXPECT_EQ(w.StaticText3().text(), "Category:");
    EXPECT_EQ(w.WebAddressTitleText().text(), "Web Address:");
    EXPECT_EQ(w.NotesTitleText().text(), "Notes:");
    EXPECT_EQ(w.UsernameTypeMenu().text(), "Username:");
    EXPECT_EQ(w.UsernameTypeMenu().listCount(), 4);
    EXPECT_EQ(w.PasswordTypeMenu().text(), "Password:");
    EXPECT_EQ(w.PasswordTypeMenu().list(4), "Code:");
    EXPECT_TRUE(w.PasswordField().isPassword());
    EXPECT_EQ(w.ServiceNameField().limitText(), 60);
    EXPECT_EQ(w.UsernameField().limitText(), 100);
    EXPECT_EQ(w.PasswordField().limitText(), 1000);
    EXPECT_EQ(w.WebAddressField().limitText(), 500);
    EXPECT_TRUE(w.CategoryMSBSubComboBox().isHidden());
    EXPECT_TRUE(w.CategoryLSBSubComboBox().isHidden());
    EXPECT_TRUE(w.ServiceCategoryPopupMenu().isHidden());
    EXPECT_EQ(w.DisplayPasswordTimer().period(), 15000);
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
    EXPECT_EQ(w.NotesField().geometry(), QRect(358, 73, 240, 207));
    EXPECT_EQ(w.GenerateRandomButton().geometry(), QRect(319, 173, 26, 26));
    EXPECT_EQ(w.HelpText().geometry(), QRect(18, 245, 321, 90));
}

// The store's category menus reach the editor through its accessor: they
// fill both category lists (without "All") and choose the last category.
TEST_F(WindowTest, CategoryMenusFillTheEditor)
{
    store::state().LastSelectedCategory = "work";
    store::rebuildCategoryMenus();
    AddServiceDialog& w = dialog();
    QStringList rows;
    for (int r = 0; r < w.ServiceCategoryComboBox().listCount(); ++r)
        rows.append(w.ServiceCategoryComboBox().list(r));
    EXPECT_EQ(rows, (QStringList { "Bookmark", "Textclip", "Unsorted", "DAVoruziredive", "Leisure", "Work" }));
    EXPECT_EQ(w.ServiceCategoryComboBox().text(), "Work");
    EXPECT_EQ(w.ServiceCategoryPopupMenu().listCount(), 6);
}

// --- Edit opening ---

struct EditCase {
    const char* label;
    const char* row; // the edited service (see editor_test.h)
    const char* userTitle;
    const char* passwordTitle;
    const char* upper;
    const char* lower;
    bool textclip;
    const char* notes;
};

// clang-format off
const EditCase kEditCases[] = {
    {"titles and both levels", "Club|Name/PIN|cid|pw|a\tb|Leisure|Sport/Golf|http://c|3800000004|9|0", "Name:",
     "PIN:", "Sport", "Golf", false, "a\rb"},
    {"titles in another case", "Club|account no/code|cid|pw||Leisure|||3800000004|9|0", "Account No:", "Code:",
     "", "", false, ""},
    {"unknown titles keep the rows", "Club|Foo/Bar|cid|pw||Leisure|Top||3800000004|9|0", "Username:",
     "Password:", "Top", "", false, ""},
    {"three levels", "Club|Username/Password|cid|pw||Leisure|A/B/C||3800000004|9|0", "Username:", "Password:",
     "A", "B", false, ""},
    {"a textclip", "Club|Username/Password|NoUsername|NoPassword|text|Textclip|||3800000004|9|0", "Username:",
     "Password:", "", "", true, "text"},
    {"placeholders without notes are no textclip",
     "Club|Username/Password|NoUsername|NoPassword||Unsorted|||3800000004|9|0", "Username:", "Password:", "", "",
     false, ""},
};
// clang-format on

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.label;
}

class EditOpening : public WindowTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditOpening, FillsTheWindowFromTheService)
{
    const EditCase& c = GetParam();
    setRows({ "Other|Username/Password|o|o||Work|||3800000001|0|0", c.row });
    store::rebuildCategoryMenus();
    chooseInMainWindow("Club");
    main().setLeft(100);
    main().setTop(120);
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.title(), "Edit Service");
                   EXPECT_EQ(w.SaveButton().caption(), "Update");
                   EXPECT_EQ(w.ServiceIndex, 1);
                   EXPECT_EQ(mainwindow::listState().EditServiceIndex, 1);
                   EXPECT_EQ(w.ServiceNameField().text(), "Club");
                   EXPECT_EQ(w.UsernameTypeMenu().text(), c.userTitle);
                   EXPECT_EQ(w.PasswordTypeMenu().text(), c.passwordTitle);
                   EXPECT_EQ(w.NotesField().text(), c.notes);
                   // The texts survive the upper-level list being built for the
                   // category when the boxes first appear.
                   EXPECT_EQ(w.CategoryMSBSubComboBox().text(), c.upper);
                   EXPECT_EQ(w.CategoryLSBSubComboBox().text(), c.lower);
                   EXPECT_EQ(w.TextclipCheckBox().value(), c.textclip);
                   EXPECT_EQ(w.width(), c.textclip ? 856 : 616);
                   EXPECT_EQ(w.ServiceCategoryComboBox().text(), rows().at(1).section('|', 5, 5));
                   EXPECT_EQ(w.left(), 120);
                   EXPECT_EQ(w.top(), 140);
                   EXPECT_TRUE(app::state().AutoLockSuspended);
                   EXPECT_TRUE(transfer::state().isModalDialogOpen);
               });
}

INSTANTIATE_TEST_SUITE_P(Editor, EditOpening, ::testing::ValuesIn(kEditCases), caseName<EditCase>);

TEST_F(WindowTest, EditOpeningDetails)
{
    // The time shown is the number the update time begins with.
    setRows({ "Club|Username/Password|c|p||Nowhere|||3600000000 x|0|0" });
    store::rebuildCategoryMenus();
    chooseInMainWindow("Club");
    const fw::Date epoch = fw::Date::fromTotalSeconds(3600000000.0);
    const fw::LocaleTexts texts;
    const QString category = dialog().ServiceCategoryComboBox().text();
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.LastModifiedText().text(),
                             "Last Modified: " + texts.shortTime(epoch) + ", " + texts.shortDate(epoch));
                   EXPECT_EQ(epoch.totalSeconds(), 3600000000.0);
                   // A category that is no row leaves the box as it was.
                   EXPECT_EQ(w.ServiceCategoryComboBox().text(), category);
               });

    // Nothing chosen: the message, and the window stays hidden.
    main().ServiceMenu().deleteAllRows();
    main().ServiceMenu().addRow(" ");
    main().ServiceMenu().setListIndex(0);
    dialog().performEditOpening();
    EXPECT_FALSE(dialog().isVisible());
    ASSERT_EQ(testenv::fakeMessageBox().texts().size(), 1);
    EXPECT_EQ(testenv::fakeMessageBox().texts().at(0),
              "Nothing to edit.\r\rA valid service name has not been selected.");
    EXPECT_EQ(mainwindow::listState().EditServiceIndex, -1);
}

// The Control key held at an opening shows the password for 15 seconds,
// also when the window is already showing.
TEST_F(WindowTest, ControlHeldUnmasksForFifteenSeconds)
{
    setRows({ "Club|Username/Password|c|secret||Work|||3800000001|0|0" });
    chooseInMainWindow("Club");
    keyboard().controlDown = true;
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   EXPECT_FALSE(w.PasswordField().isPassword());
                   EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Single);
                   w.DisplayPasswordTimer().setMode(fw::Timer::Off);
                   w.PasswordField().setPassword(true);
                   w.performAddOpening(QString(), QString()); // visible: only the Control step runs
                   EXPECT_FALSE(w.PasswordField().isPassword());
                   EXPECT_EQ(w.title(), "Edit Service");
               });
    testenv::fakeTime().advance(15000);
    EXPECT_TRUE(dialog().PasswordField().isPassword());
    EXPECT_EQ(dialog().DisplayPasswordTimer().mode(), fw::Timer::Off);
}

// An unmask ends with the showing it was pressed in: after Cancel, the
// next service opened within the 15 s shows its password masked, whether
// the unmask came from the button or from Control held at the opening.
TEST_F(WindowTest, AnUnmaskEndsWithItsShowing)
{
    setRows({ "Alpha|Username/Password|a|alpha-pw||Work|||3800000001|0|0",
              "Beta|Username/Password|b|beta-pw||Work|||3800000002|0|0" });
    const std::function<void(AddServiceDialog&)> unmasks[] = {
        [](AddServiceDialog& w) { w.DisplayPasswordButton_Action(w.DisplayPasswordButton()); },
        [](AddServiceDialog&) {}, // Control was held at the opening
    };
    for (const auto& unmask : unmasks) {
        const bool control = &unmask != &unmasks[0];
        SCOPED_TRACE(control ? "Control held" : "the unmask button");
        chooseInMainWindow("Alpha");
        keyboard().controlDown = control;
        whileShown([&] { dialog().performEditOpening(); },
                   [&](AddServiceDialog& w) {
                       unmask(w);
                       ASSERT_FALSE(w.PasswordField().isPassword());
                       w.CancelButton().push();
                   });
        keyboard().controlDown = false;
        testenv::fakeTime().advance(5000);
        chooseInMainWindow("Beta");
        whileShown([&] { dialog().performEditOpening(); },
                   [&](AddServiceDialog& w) {
                       EXPECT_EQ(w.PasswordField().text(), "beta-pw");
                       EXPECT_TRUE(w.PasswordField().isPassword());
                       EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
                       w.CancelButton().push();
                   });
    }
}

// --- Add opening ---

struct AddCase {
    const char* label;
    const char* dropped;
    const char* proposedName;
    const char* category;
    const char* name;
    const char* web;
    const char* notes;
    bool textclip;
};

const QString kLongTitle = QString(70, u't');

// clang-format off
const AddCase kAddCases[] = {
    {"no text", "", "", "Work", "", "", "", false},
    {"a web address", "https://example.org/", "", "Bookmark", "", "https://example.org/", "", false},
    {"http without a scheme separator", "httpfoo", "", "Bookmark", "", "httpfoo", "", false},
    {"a plain text", "some text", "", "Textclip", "", "", "some text", true},
};
// clang-format on

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.label;
}

class AddOpening : public WindowTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddOpening, PrefillsFromTheDrop)
{
    const AddCase& c = GetParam();
    store::state().LastSelectedCategory = "Work";
    store::rebuildCategoryMenus();
    // Left over from an earlier use.
    dialog().ServiceNameField().setText("old");
    dialog().NotesField().setText("old notes");
    dialog().CategoryMSBSubComboBox().setText("old");
    dialog().UsernameTypeMenu().setListIndex(3);
    whileShown([&] { dialog().performAddOpening(c.dropped, c.proposedName); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.title(), "Add Service");
                   EXPECT_EQ(w.SaveButton().caption(), "Save");
                   EXPECT_EQ(w.ServiceCategoryComboBox().text(), c.category);
                   EXPECT_EQ(w.ServiceNameField().text(), c.name);
                   EXPECT_EQ(w.WebAddressField().text(), c.web);
                   EXPECT_EQ(w.NotesField().text(), c.notes);
                   EXPECT_EQ(w.TextclipCheckBox().value(), c.textclip);
                   EXPECT_EQ(w.TextclipCheckBox().isEnabled(), !c.textclip);
                   EXPECT_EQ(w.CategoryMSBSubComboBox().text(), "");
                   EXPECT_EQ(w.LastModifiedText().text(), "Last Modified: N/A");
                   EXPECT_EQ(w.UsernameTypeMenu().text(), "Access No:");
               });
}

INSTANTIATE_TEST_SUITE_P(Editor, AddOpening, ::testing::ValuesIn(kAddCases), caseName<AddCase>);

TEST_F(WindowTest, DroppedAddressNameIsCutToSixtyCharacters)
{
    whileShown([&] { dialog().performAddOpening("https://example.org/", kLongTitle); },
               [&](AddServiceDialog& w) { EXPECT_EQ(w.ServiceNameField().text(), kLongTitle.left(60)); });
}

// What a drop on the drop box brings past a field's limit is left out there,
// before any character that would not fit whole, and the help line says
// so: a web address, a text clip's notes. The page title that names a
// bookmark is cut to the name's limit the same way, without a word.
TEST_F(WindowTest, ADropPastALimitFillsTheFieldToItAndSaysSo)
{
    const QString marked = QStringLiteral("e\u0301");
    const QString address = QStringLiteral("https://example.org/") + QString(600, u'a');
    whileShown([&] { dialog().performAddOpening(address, QString(59, u't') + marked + QStringLiteral("xyz")); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.WebAddressField().text(), address.left(500));
                   EXPECT_EQ(w.ServiceNameField().text(), QString(59, u't'));
                   EXPECT_EQ(w.HelpText().text(),
                             "The web address holds at most 500 characters: the rest was left out.");
               });
    whileShown([&] { dialog().performAddOpening(QString(4999, u'n') + marked, QString()); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.NotesField().text(), QString(4999, u'n'));
                   EXPECT_EQ(w.HelpText().text(), "The notes hold at most 5000 characters: the rest was left out.");
               });
    // What fits stays whole, and nothing is said.
    whileShown([&] { dialog().performAddOpening(QString(4998, u'n') + marked, QString()); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.NotesField().text(), QString(4998, u'n') + marked);
                   EXPECT_EQ(w.HelpText().text(), "");
               });
}

// --- Limits that apply to typing only ---

TEST_F(WindowTest, LimitsApplyToTypingOnly)
{
    AddServiceDialog& w = dialog();
    const QString seventy(70, u'n');
    w.ServiceNameField().setText(seventy);
    EXPECT_EQ(w.ServiceNameField().text(), seventy);
    w.ServiceNameField().setText(QString(60, u'n'));
    w.ServiceNameField().setCursorPosition(60);
    sendKey(&w.ServiceNameField(), "x");
    EXPECT_EQ(w.ServiceNameField().text(), QString(60, u'n'));

    const QString longPassword(1200, u'p');
    w.PasswordField().setText(longPassword);
    EXPECT_EQ(w.PasswordField().text(), longPassword);

    QLineEdit* category = w.ServiceCategoryComboBox().lineEdit();
    w.ServiceCategoryComboBox().setText(QString(29, u'c'));
    category->setCursorPosition(29);
    typeText(category, "de");
    EXPECT_EQ(w.ServiceCategoryComboBox().text(), QString(29, u'c') + "d");
}

// A stored name longer than the name's limit shows whole, and its update
// is refused with a word naming the field: no silent cut, no change of
// name, no deletion mark.
TEST_F(WindowTest, LongStoredNameShowsWholeAndItsUpdateIsRefused)
{
    const QString seventy(70, u'n');
    const QStringList stored = { seventy + "|Username/Password|u|p||Work|||3800000001|3|0" };
    setRows(stored);
    store::rebuildCategoryMenus();
    chooseInMainWindow(seventy);
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   EXPECT_EQ(w.ServiceNameField().text(), seventy);
                   w.SaveButton().push();
                   EXPECT_TRUE(w.isVisible());
                   w.CancelButton().push();
               });
    ASSERT_FALSE(testenv::fakeMessageBox().shown.empty());
    EXPECT_EQ(testenv::fakeMessageBox().shown.back().text, "Service names cannot be longer than 60 characters.");
    EXPECT_EQ(rows(), stored);
}

// --- Key filters ---

TEST_F(WindowTest, KeyFilters)
{
    AddServiceDialog& w = dialog();
    typeText(&w.ServiceNameField(), "a_b-c/d");
    EXPECT_EQ(w.ServiceNameField().text(), "ab-c/d");
    typeText(&w.NotesField(), "<x>-/");
    EXPECT_EQ(w.NotesField().text(), "x-/");
    typeText(w.ServiceCategoryComboBox().lineEdit(), "a-b/c\\d_e");
    EXPECT_EQ(w.ServiceCategoryComboBox().text(), "abcd_e");
    typeText(w.CategoryMSBSubComboBox().lineEdit(), "A/B-C");
    EXPECT_EQ(w.CategoryMSBSubComboBox().text(), "AB-C");
    typeText(w.CategoryLSBSubComboBox().lineEdit(), "x/y");
    EXPECT_EQ(w.CategoryLSBSubComboBox().text(), "xy");
    EXPECT_TRUE(w.isAllowedCategoryCharacter("\\"));
    EXPECT_FALSE(w.isAllowedCategoryCharacter("_"));
}

// --- Subcategory lists ---

QStringList rowsOf(const fw::ComboBox& box)
{
    QStringList out;
    for (int r = 0; r < box.listCount(); ++r)
        out.append(box.list(r));
    return out;
}

TEST_F(WindowTest, SubcategoryListsFromTheLiveServicesOfTheCategory)
{
    // clang-format off
    setRows({
        "a|Username/Password|u|p||Work|Work/Mail||3800000001|0|0",
        "b|Username/Password|u|p||work|Work/Bank||3800000001|0|0",
        "c|Username/Password|u|p||Work|Home||3800000001|0|0",
        "d|Username/Password|u|p||Work|||3800000001|0|0",
        "e|Username/Password|u|p||Work|/Loose||3800000001|0|0",
        "f|Username/Password|u|p||Work|A/B/C||3800000001|0|0",
        "g|Username/Password|O|O||Work|Gone/X||-3800000001|0|0",
        "h|Username/Password|u|p||Work|Unstamped||0|0|0",
        "i|Username/Password|u|p||Other|Else||3800000001|0|0",
        "j|Username/Password|u|p||Work|work/Zed||3800000001|0|0",
    });
    // clang-format on
    AddServiceDialog& w = dialog();
    w.ServiceCategoryComboBox().setText("Work");
    w.rebuildMSBSubCategoryCombobox(QString());
    fw::ComboBox& upper = w.CategoryMSBSubComboBox();
    fw::ComboBox& lower = w.CategoryLSBSubComboBox();
    EXPECT_EQ(rowsOf(upper), (QStringList { "No Subcategory", "A", "Home", "Work" }));
    EXPECT_EQ(upper.listIndex(), -1);
    EXPECT_TRUE(rowsOf(lower).isEmpty());

    upper.setListIndex(3);
    EXPECT_EQ(rowsOf(lower), (QStringList { "Bank", "Mail", "Zed" }));
    EXPECT_EQ(lower.text(), "Bank");
    upper.setListIndex(2);
    EXPECT_TRUE(rowsOf(lower).isEmpty());
    upper.setListIndex(0);
    EXPECT_EQ(rowsOf(lower), (QStringList { "Loose" }));
    upper.setListIndex(1);
    EXPECT_EQ(rowsOf(lower), (QStringList { "B" }));

    // A category without live services.
    w.ServiceCategoryComboBox().setText("Leisure");
    w.rebuildMSBSubCategoryCombobox(QString());
    EXPECT_EQ(rowsOf(upper), (QStringList { "No Subcategory" }));
    upper.setListIndex(0);
    EXPECT_TRUE(rowsOf(lower).isEmpty());
}

// Both subcategory boxes list their names in alphabetical order, accented
// ones among their letters.
TEST_F(WindowTest, SubcategoryBoxesAreAlphabetical)
{
    using namespace testenv::accented;
    setRows({
        "a|Username/Password|u|p||Work|Post||3800000001|0|0",
        "b|Username/Password|u|p||Work|" + kOel + "/Zinn||3800000001|0|0",
        "c|Username/Password|u|p||Work|" + kOel + "/" + kAehre + "||3800000001|0|0",
        "d|Username/Password|u|p||Work|apfel||3800000001|0|0",
    });
    AddServiceDialog& w = dialog();
    w.ServiceCategoryComboBox().setText("Work");
    w.rebuildMSBSubCategoryCombobox(QString());
    fw::ComboBox& upper = w.CategoryMSBSubComboBox();
    EXPECT_EQ(rowsOf(upper), (QStringList { "No Subcategory", "apfel", kOel, "Post" }));
    upper.setListIndex(2);
    EXPECT_EQ(rowsOf(w.CategoryLSBSubComboBox()), (QStringList { kAehre, "Zinn" }));
}

// Only a category picked with the mouse brings its subcategory lists; a row
// chosen by code or a typed name leaves them.
TEST_F(WindowTest, OnlyAPickWithTheMouseRebuildsTheSubcategories)
{
    setRows({ "a|Username/Password|u|p||Work|Top||3800000001|0|0",
              "b|Username/Password|u|p||Leisure|Golf||3800000001|0|0" });
    store::state().LastSelectedCategory = "Work";
    store::rebuildCategoryMenus();
    AddServiceDialog& w = dialog();
    w.setControlVisibilityOnCategory();
    EXPECT_EQ(rowsOf(w.CategoryMSBSubComboBox()), (QStringList { "No Subcategory", "Top" }));

    fw::ComboBox& category = w.ServiceCategoryComboBox();
    const int leisure = int(fw::text::indexOf(store::state().CategoryNameArray, u"Leisure")) - 1;
    category.setListIndex(leisure);
    EXPECT_EQ(category.text(), "Leisure");
    EXPECT_EQ(rowsOf(w.CategoryMSBSubComboBox()), (QStringList { "No Subcategory", "Top" }));

    category.setListIndex(leisure - 1);
    w.ServiceCategoryComboBox_MouseDown(category, 1, 1);
    category.setListIndex(leisure);
    w.ServiceCategoryComboBox_MouseUp(category, 1, 1);
    EXPECT_EQ(rowsOf(w.CategoryMSBSubComboBox()), (QStringList { "No Subcategory", "Golf" }));
    EXPECT_FALSE(w.isServiceCategoryComboboxMouseDown);
}

// --- Textclip mode ---

TEST_F(WindowTest, TextclipMode)
{
    setRows({ "a|Username/Password|u|p||Work|Top||3800000001|0|0" });
    AddServiceDialog& w = dialog();
    w.ServiceCategoryComboBox().setText("Work");
    w.setControlVisibilityOnCategory();
    const auto loginGroupShown = [&] {
        return !w.UsernameTypeMenu().isHidden() && !w.PasswordField().isHidden() && !w.GenerateRandomButton().isHidden()
               && !w.WebAddressField().isHidden() && !w.NotesTitleText().isHidden()
               && !w.CategoryMSBSubComboBox().isHidden();
    };
    EXPECT_TRUE(loginGroupShown());

    w.ServiceCategoryComboBox().setText("textclip");
    EXPECT_TRUE(w.TextclipCheckBox().value());
    EXPECT_FALSE(w.TextclipCheckBox().isEnabled());
    EXPECT_EQ(w.width(), 856);
    EXPECT_EQ(w.NotesField().width(), 480);
    EXPECT_TRUE(w.UsernameTypeMenu().isHidden());
    EXPECT_TRUE(w.CategoryLSBSubComboBox().isHidden());
    EXPECT_TRUE(w.WebAddressTitleText().isHidden());
    EXPECT_TRUE(w.NotesTitleText().isHidden());

    // Another name enables the check box; the mode stays until it is
    // switched off, which shows the groups and rebuilds the upper list.
    w.ServiceCategoryComboBox().setText("Work");
    EXPECT_TRUE(w.TextclipCheckBox().isEnabled());
    EXPECT_TRUE(w.TextclipCheckBox().value());
    w.CategoryMSBSubComboBox().deleteAllRows();
    w.TextclipCheckBox().setValue(false);
    EXPECT_EQ(w.width(), 616);
    EXPECT_EQ(w.NotesField().width(), 240);
    EXPECT_TRUE(loginGroupShown());
    EXPECT_EQ(rowsOf(w.CategoryMSBSubComboBox()), (QStringList { "No Subcategory", "Top" }));

    w.ServiceCategoryComboBox().setText("Bookmark");
    EXPECT_TRUE(loginGroupShown());
    EXPECT_FALSE(w.TextclipCheckBox().value());
}

// --- Unmask and generator buttons ---

class ButtonTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        for (editor::CanvasButtonClass* b : { &dialog().DisplayPasswordButton(), &dialog().GenerateRandomButton() }) {
            b->setUpPicture(solidPicture());
            b->setDownPicture(solidPicture());
        }
    }
    void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(5, 5))
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
};

TEST_F(ButtonTest, UnmaskTogglesAndTheTimerMasksAgain)
{
    AddServiceDialog& w = dialog();
    click(&w.DisplayPasswordButton());
    EXPECT_FALSE(w.PasswordField().isPassword());
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Single);
    testenv::fakeTime().advance(14000);
    click(&w.DisplayPasswordButton()); // a second press masks at once
    EXPECT_TRUE(w.PasswordField().isPassword());
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
    testenv::fakeTime().advance(20000);
    EXPECT_TRUE(w.PasswordField().isPassword());

    click(&w.DisplayPasswordButton());
    testenv::fakeTime().advance(15000);
    EXPECT_TRUE(w.PasswordField().isPassword());
    EXPECT_EQ(w.DisplayPasswordTimer().mode(), fw::Timer::Off);
}

TEST_F(ButtonTest, GeneratorClickUsesTheSettings)
{
    AddServiceDialog& w = dialog();
    w.PasswordField().setText("old");
    store::state().PasswordGeneratorType = "Numeric";
    store::state().PasswordSize = 6;
    click(&w.GenerateRandomButton());
    EXPECT_EQ(w.PasswordField().text().size(), 6);
    EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(w.PasswordField().text()).hasMatch());
    EXPECT_TRUE(w.PasswordField().isPassword()); // generating does not unmask

    // A size of 0 never empties the field: the default length is used.
    store::state().PasswordSize = 0;
    click(&w.GenerateRandomButton());
    EXPECT_EQ(w.PasswordField().text().size(), 12);

    // A press off the picture does nothing.
    w.GenerateRandomButton().setDownPicture(nullptr);
    w.PasswordField().setText("kept");
    click(&w.GenerateRandomButton());
    EXPECT_EQ(w.PasswordField().text(), "kept");
}

TEST_F(ButtonTest, GeneratorContextualMenu)
{
    AddServiceDialog& w = dialog();
    editor::CanvasButtonClass& button = w.GenerateRandomButton();
    const auto contextClick = [&] {
        click(&button, Qt::RightButton);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&button, &e);
    };
    w.PasswordField().setText("old");
    testenv::fakePopupChooser().chooseTag("Special-12");
    contextClick();
    const QString pw = w.PasswordField().text();
    EXPECT_EQ(pw.size(), 12);
    EXPECT_TRUE(QString("!@#$%^&*()-+").contains(pw.back()));
    ASSERT_EQ(testenv::fakePopupChooser().menus.size(), 1u);
    EXPECT_EQ(testenv::fakePopupChooser().menus[0].items.size(), 5u);
    // The right press shows no down picture and generates nothing itself.
    EXPECT_EQ(button.backdrop(), nullptr);

    testenv::fakePopupChooser().cancel();
    contextClick();
    EXPECT_EQ(w.PasswordField().text(), pw);

    store::state().PasswordGeneratorType = "Hexadecimal";
    store::state().PasswordSize = 20;
    testenv::fakePopupChooser().chooseText("Default");
    contextClick();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{20}$").match(w.PasswordField().text()).hasMatch());

    // A row without a tag does nothing.
    w.PasswordField().setText("kept");
    EXPECT_FALSE(w.GenerateRandomButton_ContextualMenuAction(button, { "Numeric", "" }));
    EXPECT_TRUE(w.GenerateRandomButton_ContextualMenuAction(button, { "x", "Numeric-0" }));
    EXPECT_EQ(w.PasswordField().text(), "kept");
}

// --- Help line ---

TEST_F(WindowTest, HelpTextsOnHover)
{
    AddServiceDialog& w = dialog();
    // Not the active window: nothing shows, leaving still empties.
    w.HelpText().setText("stale");
    uitest::hover(&w.ServiceNameField());
    EXPECT_EQ(w.HelpText().text(), "stale");
    uitest::unhover(&w.ServiceNameField());
    EXPECT_EQ(w.HelpText().text(), "");

    w.ForeMost = true;
    w.UsernameTypeMenu().setListIndex(2);
    w.PasswordTypeMenu().setListIndex(3);
    store::state().PasswordGeneratorType = "AlphaNumeric";
    store::state().PasswordSize = 16;
    const QString category =
        "Type in a new category name here (ie. into this groupbox), or select an existing category for the "
        "service from this menu.";
    // clang-format off
    const std::vector<std::pair<QWidget*, QString>> sentences = {
        {&w.ServiceNameField(), "Enter the name of the service."},
        {&w.ServiceCategoryComboBox(), category},
        {&w.CategoryMSBSubComboBox(), category},
        {&w.CategoryLSBSubComboBox(), category},
        {&w.UsernameField(),
         "Enter the 'Account No' for the service. To auto-fill Web forms, put ' # ' between text entries here to "
         "auto-paste them in order in 'Timed Paste' mode (set in preferences), with ' #' at end to include "
         "'PIN'. See user manual for details."},
        {&w.PasswordField(), "Enter the 'PIN' for the service."},
        {&w.WebAddressField(), "Enter the web or FTP address for the service."},
        {&w.NotesField(),
         "Enter any additional notes which are to be included with the service information. This area is used "
         "to enter a textclip, if the 'Textclip' checkbox above is checked."},
        {&w.CancelButton(), "Close this window without saving any changes."},
        {&w.SaveButton(),
         "Save the information for the service. Hold down the 'Ctrl' key to save the service and then clear "
         "this dialog, ready for a new entry."},
        {&w.UsernameTypeMenu(), "Select the 'Username' title of the service."},
        {&w.PasswordTypeMenu(), "Select the 'Password' title of the service."},
        {&w.DisplayPasswordButton(), "Unmask the password for 15 seconds."},
        {&w.GenerateRandomButton(),
         "Generate a 16 character random alphanumeric password for the service. Right-Click this button to "
         "select alternative password types and sizes."},
        {&w.TextclipCheckBox(),
         "Mark this service as a 'Textclip' - textclips allow easy storage and pasting of snippets of text for "
         "construction of standardized emails, text documents, etc."},
    };
    // clang-format on
    for (const auto& [control, sentence] : sentences) {
        uitest::hover(control);
        EXPECT_EQ(w.HelpText().text(), sentence);
        EXPECT_EQ(w.HelpText().textColor(), QColor(0, 0, 0));
        uitest::unhover(control);
        EXPECT_EQ(w.HelpText().text(), "");
    }

    // The state at the moment of entry decides.
    w.SaveButton().setCaption("Update");
    uitest::hover(&w.SaveButton());
    EXPECT_EQ(w.HelpText().text(), "Update the information for the service, and close this window.");
    w.TextclipCheckBox().setValue(true);
    uitest::hover(&w.NotesField());
    EXPECT_TRUE(w.HelpText().text().startsWith("Enter the text to be copied to the clipboard"));
    store::state().PasswordGeneratorType = "Hexadecimal";
    uitest::hover(&w.GenerateRandomButton());
    EXPECT_TRUE(w.HelpText().text().startsWith("Generate a 16 character random hexadecimal password"));

    // A disabled control's sentence is dark red.
    w.ServiceCategoryComboBox().setText("Textclip");
    ASSERT_FALSE(w.TextclipCheckBox().isEnabled());
    uitest::hover(&w.TextclipCheckBox());
    EXPECT_EQ(w.HelpText().textColor(), QColor(170, 0, 0));

    // Labels have no sentence.
    w.HelpText().setText("kept");
    uitest::hover(&w.LastModifiedText());
    EXPECT_EQ(w.HelpText().text(), "kept");
}

// --- Save, cancel and close from the window ---

TEST_F(WindowTest, AddThroughTheWindow)
{
    store::state().LastSelectedCategory = "Work";
    store::rebuildCategoryMenus();
    whileShown([&] { dialog().performAddOpening(QString(), QString()); },
               [&](AddServiceDialog& w) {
                   w.ServiceNameField().setText("  ");
                   w.SaveButton().push();
                   EXPECT_TRUE(w.isVisible());
                   EXPECT_EQ(testenv::fakeMessageBox().texts(), QStringList { "Please enter a service name." });
                   EXPECT_EQ(w.UsernameField().text(), "NoUsername");
                   EXPECT_EQ(w.PasswordField().text(), "NoPassword");

                   // With Control held the window stays open and empty for the next.
                   keyboard().controlDown = true;
                   w.ServiceNameField().setText(" Post ");
                   w.CategoryMSBSubComboBox().setText("Top");
                   w.SaveButton().push();
                   EXPECT_TRUE(w.isVisible());
                   EXPECT_EQ(w.ServiceNameField().text(), "");
                   EXPECT_EQ(w.CategoryMSBSubComboBox().text(), "Top");
                   EXPECT_EQ(w.ServiceCategoryComboBox().text(), "Work");

                   keyboard().controlDown = false;
                   w.ServiceNameField().setText("Second");
                   w.SaveButton().push();
                   EXPECT_FALSE(w.isVisible());
               });
    EXPECT_EQ(rows(), withSaveTime({ "Post|Username/Password|NoUsername|NoPassword||Work|Top||@|0|@",
                                     "Second|Username/Password|NoUsername|NoPassword||Work|Top||@|0|@" }));
    EXPECT_EQ(store::state().LastSelectedService, "Second");
    EXPECT_TRUE(store::state().ServiceDataChanged);
}

TEST_F(WindowTest, UpdateThroughTheWindowRunsTheJobsOfBothCategories)
{
    setRows({ "Club|Username/Password|c|p||Leisure|||3800000001|4|0" });
    store::rebuildCategoryMenus();
    store::state().EnableAutoDistribution = true;
    distribution::JobListState& jobs = distribution::jobs();
    jobs.ImportExportNameArray = { "Old", "New", "Neither" };
    jobs.ImportExportTypeArray = { "Export", "Export", "Export" };
    jobs.ImportExportEveryArray = { "Every 30", "Every 60", "Every 15" };
    jobs.ImportExportCategoriesArray = { "Leisure", "Work\tMail", "Workshop" };
    transfer::state().ExportedJobNameArray = { "Old", "New", "Neither" };
    chooseInMainWindow("Club");
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   w.ServiceNameField().setText("Club 2");
                   w.ServiceCategoryComboBox().setText("Work");
                   w.SaveButton().push();
                   EXPECT_FALSE(w.isVisible());
               });
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(transfer::state().ExportedJobNameArray, (fw::Array<QString> { "Neither" }));
    EXPECT_EQ(mainwindow::listState().EditServiceIndex, 1);
    EXPECT_EQ(rows().at(0), withSaveTime({ "Club|Username/Password|O|O||Deleted|||-@|4|0" }).at(0));
}

// An export the save starts that cannot frame its table fails as a job of
// its own: the save is kept, the window closes and gives the scheduler back,
// the failure is told in words, and the next export of the save still runs.
TEST_F(WindowTest, AnExportThatFailsEndsAsAFailedJobAndTheSaveCompletes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fw::FolderItem failing(folder.filePath("failing.qnd"));
    const fw::FolderItem written(folder.filePath("written.qnd"));
    setRows({ "Club|Username/Password|c|p||Work|||3800000001|4|0",
              "Keys|Username/Password|k|p|" + QString(qsizetype(1) << 24, u'k') + "|Big|||3800000001|0|0" });
    store::state().CategoryNameArray.append("Big");
    store::state().MasterPassword = "master";
    store::rebuildCategoryMenus();
    store::state().EnableAutoDistribution = true;
    distribution::appendJob(
        { "Too big", "Export", "OnEveryChange", "jobpass", transfer::jobFileLocation(failing), "Work\tBig" });
    distribution::appendJob(
        { "Work only", "Export", "OnEveryChange", "jobpass", transfer::jobFileLocation(written), "Work" });
    chooseInMainWindow("Club");
    whileShown([&] { dialog().performEditOpening(); },
               [&](AddServiceDialog& w) {
                   w.UsernameField().setText("changed");
                   w.SaveButton().push();
                   EXPECT_FALSE(w.isVisible());
               });
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_FALSE(app::state().AutoLockSuspended);
    EXPECT_EQ(rows().at(0), withSaveTime({ "Club|Username/Password|changed|p||Work|||@|4|@" }).at(0));
    EXPECT_FALSE(failing.exists());
    EXPECT_TRUE(written.exists());
    const auto& windows = dynamic_cast<testenv::FakeJobWindows&>(*transfer::links().windows);
    ASSERT_EQ(windows.autoDistributionStatus.size(), 2) << windows.autoDistributionStatus.join('\n').toStdString();
    EXPECT_TRUE(windows.autoDistributionStatus.at(0).startsWith(
        "Error: Export under 'Too big' failed: its data could not be enciphered ("));
    EXPECT_TRUE(windows.autoDistributionStatus.at(0).endsWith("), so nothing was sent or written"));
    EXPECT_EQ(windows.autoDistributionStatus.at(1), "Success: 1 services exported");
}

TEST_F(WindowTest, CancelAndCloseBox)
{
    mainwindow::ServiceListState& list = mainwindow::listState();
    list.EditorFromDropBox = true;
    list.DropBoxOnFloater = true;
    whileShown([&] { dialog().performAddOpening("text", QString()); },
               [&](AddServiceDialog& w) {
                   w.CancelButton().push();
                   EXPECT_FALSE(w.isVisible());
               });
    EXPECT_FALSE(list.EditorFromDropBox);
    EXPECT_FALSE(list.DropBoxOnFloater);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(store::serviceCount(), 0);
    // Hidden, the window keeps its controls for the next opening.
    QPointer<AddServiceDialog> first = &dialog();
    EXPECT_EQ(first->NotesField().text(), "text");

    // The close box discards it; the next use builds a new one.
    first->close();
    testenv::drainEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(dialog().NotesField().text(), "");
}

} // namespace
