// The pre-filled master password under a real X server, with the X
// selection, the clipboard and a drag owned by another program: whatever
// way text comes into the field, the unmask button shows only text that
// the user's edits brought in, never the master password or a part of it,
// and no menu item or key brings back a text the field held before. Run in
// each window that pre-fills such a field.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

#include "app/ui/menu_bar.h"
#include "framework/ui/menu/menu_model.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "placement_x11/openbox.h"
#include "prefill_x11/text_source.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x_input.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

namespace x = testenv::x;
using prefilltest::DragWatch;
using prefilltest::kSourceText;
using testenv::waitUntil;

const QString kPrefilled = QStringLiteral("Old-Secret");

// A window that pre-fills the field as its opener does.
struct PrefillingWindow {
    const char* name;
    std::function<fw::Window&()> window;
    std::function<fw::TextField&()> field;
    // Puts kPrefilled into the field, masked, as the opener does.
    std::function<void()> prefill;
    std::function<void()> pressUnmask;
};

void PrintTo(const PrefillingWindow& w, std::ostream* os)
{
    *os << w.name;
}

std::vector<PrefillingWindow> prefillingWindows()
{
    using lock::masterRecoveryEntryDialogInstance;
    using transfer::importExportDialogInstance;
    using transfer::importQNDataDialogInstance;
    return {
        { "the master-password editor", []() -> fw::Window& { return masterRecoveryEntryDialogInstance(); },
          []() -> fw::TextField& { return masterRecoveryEntryDialogInstance().MasterPasswordField(); },
          [] { masterRecoveryEntryDialogInstance().prefillMasterPassword(kPrefilled); },
          [] {
              lock::MasterRecoveryEntryDialog& w = masterRecoveryEntryDialogInstance();
              w.DisplayPasswordButton_Action(w.DisplayPasswordButton());
          } },
        { "the import/export window", []() -> fw::Window& { return importExportDialogInstance(); },
          []() -> fw::TextField& { return importExportDialogInstance().MasterPasswordField(); },
          [] {
              store::state().MasterPassword = kPrefilled;
              importExportDialogInstance().setExportMode(true);
          },
          [] {
              transfer::ImportExportDialog& w = importExportDialogInstance();
              w.UnmaskButton_Action(w.UnmaskButton());
          } },
        { "the data-import window", []() -> fw::Window& { return importQNDataDialogInstance(); },
          []() -> fw::TextField& { return importQNDataDialogInstance().MasterPasswordField(); },
          [] {
              transfer::ImportQNDataDialog& w = importQNDataDialogInstance();
              // An opener keeps what an earlier showing left; a fresh field
              // gets the master password.
              w.MasterPasswordField().setText(QString());
              w.prefillMasterPassword(kPrefilled);
          },
          [] {
              transfer::ImportQNDataDialog& w = importQNDataDialogInstance();
              w.UnmaskButton_Action(w.UnmaskButton());
          } },
    };
}

struct Row {
    fw::TextField& field;
    const PrefillingWindow& window;
    QRect source;

    QPoint end() const { return x::at(field, QPoint(field.width() - 4, field.height() / 2)); }
    QPoint start() const { return x::at(field, QPoint(2, field.height() / 2)); }
    void press() const { window.pressUnmask(); }
};

// Chooses an item of the context menu that a right-click at `at` opens, by
// its underlined letter, once the menu shows.
void chooseFromContextMenu(QPoint at, const char* letter)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->windowHandle() || !popup->windowHandle()->isExposed())
            return;
        poll.stop();
        x::tap(letter);
    });
    poll.start();
    x::click(at, x::Right);
    waitUntil([] { return !QApplication::activePopupWidget(); }, 5000);
}

// Edit > Undo as the menu offers it: the Edit menu's opening enables the
// items the focused field can do, and only an enabled item can be chosen.
void chooseEditUndo(fw::Window& window)
{
    fw::runMenuEnablingPass();
    for (QAction* action : window.actions())
        if (action->objectName() == QLatin1String("EditUndo"))
            action->trigger();
    x::settle();
}

// Emptied first: only a field that has been empty may show.
void typeOverAll(const Row& r)
{
    x::click(r.end(), { x::Left, x::Left }); // selects all of a masked text
    x::tap("BackSpace");
    x::type(QStringLiteral("n"));
}

struct Edit {
    const char* what;
    std::function<void(const Row&)> run;
    // The field's text afterwards: {P} the pre-filled text, {S} the text the
    // other program offers.
    const char* text;
    // What the field shows at the end; none when it is masked.
    std::optional<const char*> shown;
};

// clang-format off
const Edit kEdits[] = {
    // A key over the whole text empties the field first: what is typed
    // then is the user's and shows.
    {"all selected by a double-click, then typed over", [](const Row& r) {
         x::click(r.end(), {x::Left, x::Left});
         x::type(QStringLiteral("new"));
         r.press();
     }, "new", "new"},
    {"all selected by Ctrl+A, then typed over", [](const Row& r) {
         x::click(r.end());
         x::tap("a", {"Control_L"});
         x::type(QStringLiteral("new"));
         r.press();
     }, "new", "new"},
    {"all selected by Ctrl+A, then Shift+Insert", [](const Row& r) {
         x::click(r.end());
         x::tap("a", {"Control_L"});
         x::tap("Insert", {"Shift_L"});
         r.press();
     }, "{S}", std::nullopt},
    {"all selected by a double-click, deleted, then typed", [](const Row& r) {
         x::click(r.end(), {x::Left, x::Left});
         x::tap("BackSpace");
         x::type(QStringLiteral("new"));
         r.press();
     }, "new", "new"},
    {"a double-click, then a middle-click", [](const Row& r) {
         x::click(r.end(), {x::Left, x::Left, x::Middle});
         r.press();
     }, "{P}{S}", std::nullopt},
    {"Home, then a Shift+middle-click at the end", [](const Row& r) {
         x::click(r.end());
         x::tap("Home");
         x::click(r.end(), x::Middle, {"Shift_L"});
         r.press();
     }, "{P}{S}", std::nullopt},
    {"a middle-click at the end", [](const Row& r) {
         x::click(r.end(), x::Middle);
         r.press();
     }, "{P}{S}", std::nullopt},
    {"a middle-click at the start", [](const Row& r) {
         x::click(r.start(), x::Middle);
         r.press();
     }, "{S}{P}", std::nullopt},
    {"Ctrl+V at the end", [](const Row& r) {
         x::click(r.end());
         x::tap("v", {"Control_L"});
         r.press();
     }, "{P}{S}", std::nullopt},
    {"Shift+Insert at the end", [](const Row& r) {
         x::click(r.end());
         x::tap("Insert", {"Shift_L"});
         r.press();
     }, "{P}{S}", std::nullopt},
    {"Paste from the context menu", [](const Row& r) {
         x::click(r.end());
         chooseFromContextMenu(r.end(), "p");
         r.press();
     }, "{P}{S}", std::nullopt},
    {"a drop of text dragged from another window", [](const Row& r) {
         x::DragWatch watch(&r.field);
         x::drag(r.source.center(), r.end(), [&] { return watch.moves > 0; });
         waitUntil([&] { return r.field.text() != kPrefilled; }, 5000);
         r.press();
     }, "{P}{S}", std::nullopt},
    // A cut in a masked field deletes without copying: the paste that
    // follows brings the other program's text, never the pre-filled one.
    {"all selected by Ctrl+A, then Ctrl+X and Ctrl+V", [](const Row& r) {
         x::click(r.end());
         x::tap("a", {"Control_L"});
         x::tap("x", {"Control_L"});
         x::tap("v", {"Control_L"});
         r.press();
     }, "{S}", "{S}"},
    {"all selected by Ctrl+A, then a middle-click", [](const Row& r) {
         x::click(r.end());
         x::tap("a", {"Control_L"});
         x::click(r.end(), x::Middle);
         r.press();
     }, "{P}{S}", std::nullopt},
    {"the second character selected and typed again", [](const Row& r) {
         x::click(r.end());
         x::tap("Home");
         x::tap("Right");
         x::tap("Right", {"Shift_L"});
         x::type(kPrefilled.mid(1, 1));
         r.press();
     }, "{P}", std::nullopt},
    {"the last character deleted and typed again", [](const Row& r) {
         x::click(r.end());
         x::tap("End");
         x::tap("BackSpace");
         x::type(kPrefilled.right(1));
         r.press();
     }, "{P}", std::nullopt},
    // Emptied one character at a time: what comes in then is the user's.
    {"emptied by Backspace, then a middle-click", [](const Row& r) {
         x::click(r.end());
         x::tap("End");
         for (qsizetype i = 0; i < kPrefilled.size(); ++i)
             x::tap("BackSpace");
         x::click(r.end(), x::Middle);
         r.press();
     }, "{S}", "{S}"},
    // Undo and Redo would bring back the pre-filled text, which then counts
    // as typed: it differs from the text before at both ends.
    {"typed over and shown, then Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y", [](const Row& r) {
         typeOverAll(r);
         r.press();
         x::tap("z", {"Control_L"});
         x::tap("z", {"Control_L", "Shift_L"});
         x::tap("y", {"Control_L"});
     }, "n", "n"},
    {"typed over and shown, then Edit > Undo", [](const Row& r) {
         typeOverAll(r);
         r.press();
         chooseEditUndo(r.window.window());
     }, "n", "n"},
    {"typed over, then Edit > Undo while masked, then shown", [](const Row& r) {
         typeOverAll(r);
         chooseEditUndo(r.window.window());
         r.press();
     }, "n", "n"},
};
// clang-format on

class PrefilledFieldX11 : public ::testing::TestWithParam<PrefillingWindow> {
protected:
    static void SetUpTestSuite()
    {
        if (!x::available())
            return;
        // Clicks of one row never run into the next row's: each click waits
        // out the double-click time, kept short here.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(200);
        // Every window gets the Edit menu's items.
        app::menuInstance();
        source_ = new prefilltest::TextSource;
        if (!source_->start()) {
            delete source_;
            source_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete source_;
        source_ = nullptr;
    }
    void SetUp() override
    {
        if (!x::available())
            GTEST_SKIP() << "needs an X display with XTest";
        ASSERT_NE(source_, nullptr) << "the other X client did not start";
        store::resetState();
        transfer::resetState();
        testenv::destroyAllWindows();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        transfer::resetState();
        store::resetState();
    }

    static inline prefilltest::TextSource* source_ = nullptr;
};

QString expand(const char* pattern)
{
    return QString::fromUtf8(pattern).replace("{P}", kPrefilled).replace("{S}", kSourceText);
}

TEST_P(PrefilledFieldX11, NoWayInShowsAnyOfThePrefilledText)
{
    const PrefillingWindow& p = GetParam();
    fw::Window& window = p.window();
    p.prefill();
    window.setLeft(100);
    window.setTop(100);
    window.show();
    ASSERT_TRUE(waitUntil(
        [&] {
            window.activateWindow();
            return window.isActiveWindow() && window.windowHandle()->isExposed();
        },
        10000));
    fw::TextField& field = p.field();
    const Row row { field, p, QRect(source_->window()) };
    ASSERT_TRUE(row.source.isValid());

    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.what);
        p.prefill();
        // A click in the other program's window gave it the focus.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!window.isActiveWindow())
                    window.activateWindow();
                field.setFocus();
                return window.isActiveWindow() && field.hasFocus();
            },
            5000));
        ASSERT_EQ(field.text(), kPrefilled);
        ASSERT_TRUE(field.isPassword());
        // The other program owns the selection and the clipboard.
        ASSERT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), kSourceText);
        ASSERT_FALSE(QGuiApplication::clipboard()->ownsSelection());

        edit.run(row);

        EXPECT_EQ(field.text().toStdString(), expand(edit.text).toStdString());
        const std::optional<std::string> shown =
            field.isPassword() ? std::nullopt : std::optional<std::string>(field.text().toStdString());
        EXPECT_EQ(shown, edit.shown ? std::optional<std::string>(expand(*edit.shown).toStdString()) : std::nullopt);
        // Masked again for the next row.
        if (!field.isPassword())
            p.pressUnmask();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPrefillingWindow, PrefilledFieldX11, ::testing::ValuesIn(prefillingWindows()),
                         [](const ::testing::TestParamInfo<PrefillingWindow>& info) {
                             return std::to_string(info.index);
                         });

} // namespace
