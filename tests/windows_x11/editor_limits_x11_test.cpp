// The service editor's limits under a real X server, with text that another
// program offers (its selection, its clipboard, a drag from its window)
// longer than any field holds: whichever way the text comes in, each field
// keeps its first characters up to its limit, counted in characters (an
// emoji is one), the help line says what was left out, and Save stores
// what the fields hold.
#include "windows_x11/windows_x11.h"

#include <QApplication>
#include <QPlainTextEdit>

#include "editor/ui/add_service_dialog.h"
#include "framework/text/text.h"
#include "mainwindow/ui/main_window.h"
#include "prefill_x11/text_source.h"
#include "store/service_limits.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "support/ui/x_input.h"

namespace {

using namespace windowstest;
namespace x = testenv::x;
using prefilltest::DragWatch;
namespace t = fw::text;
using editor::AddServiceDialog;

// Longer than the notes hold, with an emoji (two UTF-16 units) every few
// characters, so that a limit counted in units, or a cut between the two
// units, shows.
QString longText()
{
    QString text;
    while (t::len(text) < store::kNotesLimit + 100)
        text += QStringLiteral("Quendrel \U0001F600 ");
    return text;
}

const QString& kLong()
{
    static const QString text = longText();
    return text;
}

struct Field {
    const char* name;
    std::function<QWidget&(AddServiceDialog&)> control;
    std::function<QString(const store::ServiceRecordClass&)> stored;
    int limit;
};

const std::vector<Field>& fields()
{
    static const std::vector<Field> all {
        { "name", [](AddServiceDialog& e) -> QWidget& { return e.ServiceNameField(); },
          [](const store::ServiceRecordClass& r) { return r.ServiceName; }, store::kServiceNameLimit },
        { "user name", [](AddServiceDialog& e) -> QWidget& { return e.UsernameField(); },
          [](const store::ServiceRecordClass& r) { return r.ServiceUsername; }, store::kUsernameLimit },
        { "password", [](AddServiceDialog& e) -> QWidget& { return e.PasswordField(); },
          [](const store::ServiceRecordClass& r) { return r.ServicePassword; }, store::kPasswordLimit },
        { "web address", [](AddServiceDialog& e) -> QWidget& { return e.WebAddressField(); },
          [](const store::ServiceRecordClass& r) { return r.ServiceWebAddress; }, store::kWebAddressLimit },
        { "notes", [](AddServiceDialog& e) -> QWidget& { return e.NotesField(); },
          [](const store::ServiceRecordClass& r) { return r.ServiceNotes; }, store::kNotesLimit },
    };
    return all;
}

QString textOf(QWidget& control)
{
    if (auto* area = qobject_cast<QPlainTextEdit*>(&control))
        return area->toPlainText();
    return static_cast<fw::TextField&>(control).text();
}

void setTextOf(QWidget& control, const QString& text)
{
    if (auto* area = dynamic_cast<fw::TextArea*>(&control))
        area->setText(text);
    else
        static_cast<fw::TextField&>(control).setText(text);
}

// Where a user clicks to put the cursor after the text.
QPoint endOf(QWidget& control)
{
    if (auto* area = qobject_cast<QPlainTextEdit*>(&control))
        return x::at(*area->viewport(), QPoint(area->viewport()->width() - 6, area->viewport()->height() - 6));
    return x::at(control, QPoint(control.width() - 4, control.height() / 2));
}

// The other programs' windows that offer the long text: one that takes the
// focus when clicked, as most do, and one that takes none, as a panel or a
// dock does, so that the editor stays the active window through a drag.
struct Sources {
    QRect focusing;
    QRect unfocused;
};

struct Way {
    const char* name;
    // Brings text into the empty field as a user does; returns what the
    // field should hold after it, before the limit.
    std::function<QString(QWidget& control, const Field& field, const Sources& sources)> bring;
};

void PrintTo(const Way& w, std::ostream* os)
{
    *os << w.name;
}

void focusAtTheEnd(QWidget& control)
{
    x::click(endOf(control));
    // The click lands in the text area's last line; the end of the text
    // is Ctrl+End away.
    x::tap("End", { "Control_L" });
}

void dropFrom(QRect source, QWidget& control, int busyMs)
{
    DragWatch watch(&control);
    const auto reached = [&] { return watch.moves > 0; };
    x::drag(source.center(), endOf(control), reached, busyMs);
    testenv::waitUntil([&] { return !textOf(control).isEmpty(); }, 5000);
}

const std::vector<Way> kWays {
    { "typed past the end",
      [](QWidget& control, const Field& field, const Sources&) {
          // Two characters short of the limit, from an earlier edit.
          const QString start = t::left(kLong(), field.limit - 2);
          setTextOf(control, start);
          focusAtTheEnd(control);
          x::type(QStringLiteral("abcd"));
          return start + QStringLiteral("abcd");
      } },
    { "pasted with Ctrl+V",
      [](QWidget& control, const Field&, const Sources&) {
          focusAtTheEnd(control);
          x::tap("v", { "Control_L" });
          return kLong();
      } },
    { "pasted with a middle-click",
      [](QWidget& control, const Field&, const Sources&) {
          x::click(endOf(control), x::Middle);
          return kLong();
      } },
    { "dropped from another program's window",
      [](QWidget& control, const Field&, const Sources& sources) {
          dropFrom(sources.focusing, control, 0);
          return kLong();
      } },
    { "dropped from a window that takes no focus",
      [](QWidget& control, const Field&, const Sources& sources) {
          dropFrom(sources.unfocused, control, 0);
          return kLong();
      } },
    // The pointer's return to the editor as the drag lets go and the drop
    // itself handled in one go, the drop first: whatever the field under
    // the pointer says of itself comes after the word on what was left out.
    { "dropped while this program is busy",
      [](QWidget& control, const Field&, const Sources& sources) {
          dropFrom(sources.focusing, control, 400);
          return kLong();
      } },
    { "dropped from a window that takes no focus while this program is busy",
      [](QWidget& control, const Field&, const Sources& sources) {
          dropFrom(sources.unfocused, control, 400);
          return kLong();
      } },
};

// Other programs' windows that offer the long text.
class TextSourceX11 : public WindowsX11 {
protected:
    static void SetUpTestSuite()
    {
        if (!x::available())
            return;
        source_ = started(true);
        unfocused_ = started(false);
    }
    static void TearDownTestSuite()
    {
        delete source_;
        source_ = nullptr;
        delete unfocused_;
        unfocused_ = nullptr;
    }

    static prefilltest::TextSource* started(bool takesFocus)
    {
        auto* source = new prefilltest::TextSource;
        if (source->start(kLong(), takesFocus))
            return source;
        delete source;
        return nullptr;
    }

    static inline prefilltest::TextSource* source_ = nullptr;
    static inline prefilltest::TextSource* unfocused_ = nullptr;
};

class EditorLimitsX11 : public TextSourceX11, public ::testing::WithParamInterface<Way> {};

TEST_P(EditorLimitsX11, EachFieldKeepsItsLimitAndSaveStoresIt)
{
    ASSERT_NE(source_, nullptr) << "the other X client did not start";
    ASSERT_NE(unfocused_, nullptr) << "the other X client that takes no focus did not start";
    const Way& way = GetParam();
    const Sources sources { source_->window(), unfocused_->window() };
    ASSERT_TRUE(sources.focusing.isValid() && sources.unfocused.isValid());
    std::vector<QString> held;
    std::vector<QString> said;
    testenv::fakeModalHook().on<AddServiceDialog>([&](AddServiceDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        for (const Field& field : fields()) {
            QWidget& control = field.control(editor);
            editor.HelpText().setText(QString());
            const QString brought = way.bring(control, field, sources);
            ASSERT_TRUE(testenv::waitUntil([&] { return t::len(textOf(control)) >= field.limit; }, 5000))
                << field.name << " holds " << t::len(textOf(control)) << " characters";
            pause(100);
            held.push_back(textOf(control));
            said.push_back(editor.HelpText().text());
            EXPECT_EQ(textOf(control).toStdString(), t::left(brought, field.limit).toStdString()) << field.name;
        }
        editor.ServiceCategoryComboBox().setText(QStringLiteral("Work"));
        x::click(x::centreOf(editor.SaveButton()));
        EXPECT_TRUE(hidden(QPointer<fw::Window>(&editor)))
            << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    });
    mainwindow::mainWindowInstance().AddButton_Action(mainwindow::mainWindowInstance().AddButton());

    ASSERT_EQ(held.size(), fields().size());
    const store::ServiceTable& services = store::state().Services;
    ASSERT_EQ(services.count(), 2) << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    const store::ServiceRecordClass& added =
        services.at(0).ServiceName == QLatin1String("Club") ? services.at(1) : services.at(0);
    for (size_t k = 0; k < fields().size(); ++k) {
        const Field& field = fields()[k];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(t::len(held[k]), field.limit);
        EXPECT_TRUE(held[k].isValidUtf16()) << "cut between the two halves of an emoji";
        EXPECT_TRUE(said[k].contains(QStringLiteral("at most ") + QString::number(field.limit) + " characters"))
            << said[k].toStdString();
        EXPECT_EQ(field.stored(added).toStdString(), held[k].toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, EditorLimitsX11, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::to_string(info.index); });

using DropBoxLimitsX11 = TextSourceX11;

// The long text dragged from the other program onto the main window's drop
// box: the editor opens on a text clip whose notes hold the text as far as
// they can, says so in its help line, and Save stores the notes it shows.
TEST_F(DropBoxLimitsX11, TextDroppedOnTheDropBoxFillsTheNotesToTheirLimit)
{
    ASSERT_NE(source_, nullptr) << "the other X client did not start";
    const QRect source = source_->window();
    ASSERT_TRUE(source.isValid());
    QString notes;
    QString said;
    testenv::fakeModalHook().on<AddServiceDialog>([&](AddServiceDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        pause(150);
        notes = editor.NotesField().toPlainText();
        said = editor.HelpText().text();
        editor.ServiceNameField().setText(QStringLiteral("Clip"));
        x::click(x::centreOf(editor.SaveButton()));
        EXPECT_TRUE(hidden(QPointer<fw::Window>(&editor)))
            << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    });
    fw::Canvas& box = mainwindow::mainWindowInstance().DropCanvas();
    DragWatch watch(&box);
    x::drag(source.center(), x::centreOf(box), [&] { return watch.moves > 0; });
    ASSERT_TRUE(testenv::waitUntil([&] { return !notes.isEmpty(); }, 10000)) << "the editor did not open";
    EXPECT_EQ(t::len(notes), store::kNotesLimit);
    EXPECT_EQ(notes.toStdString(), t::left(kLong(), store::kNotesLimit).toStdString());
    EXPECT_TRUE(said.contains(QStringLiteral("at most 5000 characters"))) << said.toStdString();
    ASSERT_TRUE(testenv::waitUntil([] { return store::state().Services.count() == 2; }, 5000))
        << testenv::fakeMessageBox().texts().join(u'\n').toStdString();
    const store::ServiceTable& services = store::state().Services;
    const store::ServiceRecordClass& clip =
        services.at(0).ServiceName == QLatin1String("Clip") ? services.at(0) : services.at(1);
    EXPECT_EQ(clip.ServiceNotes.toStdString(), notes.toStdString());
}

// Where the pointer rests while the user types past the name's limit, and
// the control it then moves onto in a straight line over no other control
// that has a sentence of its own.
struct Rest {
    const char* name;
    std::function<QPoint(AddServiceDialog&)> at;
    std::function<QWidget&(AddServiceDialog&)> onto;
};

void PrintTo(const Rest& r, std::ostream* os)
{
    *os << r.name;
}

QWidget& cancelOf(AddServiceDialog& e)
{
    return e.CancelButton();
}

// Right of the window, level with a control.
QPoint outsideLevelWith(AddServiceDialog& e, QWidget& control)
{
    return QPoint(e.frameGeometry().right() + 40, x::centreOf(control).y());
}

const std::vector<Rest> kRests {
    { "a blank part of the window, between Save and Cancel, then Cancel",
      [](AddServiceDialog& e) {
          const QPoint saveRight = x::at(e.SaveButton(), QPoint(e.SaveButton().width(), 0));
          const QPoint cancelLeft = x::at(e.CancelButton(), QPoint(0, 0));
          return QPoint((saveRight.x() + cancelLeft.x()) / 2, x::centreOf(e.CancelButton()).y());
      },
      cancelOf },
    { "outside the window, then Cancel", [](AddServiceDialog& e) { return outsideLevelWith(e, e.CancelButton()); },
      cancelOf },
    { "outside the window, then the name field itself",
      [](AddServiceDialog& e) { return outsideLevelWith(e, e.ServiceNameField()); },
      [](AddServiceDialog& e) -> QWidget& { return e.ServiceNameField(); } },
};

// Moves the pointer in steps, as a hand moves a mouse.
void glide(QPoint from, QPoint to)
{
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        x::moveTo(from + (to - from) * step / kSteps);
        pause(40);
    }
}

class HelpAfterLimitX11 : public WindowsX11, public ::testing::WithParamInterface<Rest> {};

// The word that the limit left text out stands while the pointer stays; the
// user's own move onto another control afterwards shows that control's
// sentence, as every move onto a control does, and a move onto the field
// the word speaks of keeps the word.
TEST_P(HelpAfterLimitX11, TheUsersMoveOntoAnotherControlShowsItsSentence)
{
    const Rest& rest = GetParam();
    const QString told = QStringLiteral("The name holds at most 60 characters: the rest was left out.");
    QString said;
    QString shown;
    QString expected;
    testenv::fakeModalHook().on<AddServiceDialog>([&](AddServiceDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        QWidget& onto = rest.onto(editor);
        expected = &onto == &editor.ServiceNameField() ? told : editor.helpSentence(&onto);
        const QPoint start = rest.at(editor);
        const QPoint end = x::centreOf(onto);
        for (int step = 0; step <= 16; ++step) {
            QWidget* under = QApplication::widgetAt(start + (end - start) * step / 16);
            ASSERT_TRUE(!under || under == &onto || !editor.isAncestorOf(under) || editor.helpSentence(under).isEmpty())
                << "the way crosses " << under->metaObject()->className();
        }
        glide(x::centreOf(editor.NotesField()), start);
        pause(200);
        ASSERT_TRUE(editor.ServiceNameField().hasFocus());
        // Two characters short of the limit, from an earlier edit.
        editor.ServiceNameField().setText(t::left(kLong(), store::kServiceNameLimit - 2));
        x::tap("End");
        x::typeAtPace(QStringLiteral("abcd"), 200);
        pause(200);
        said = editor.HelpText().text();
        glide(start, end);
        pause(200);
        shown = editor.HelpText().text();
        x::click(x::centreOf(editor.CancelButton()));
        EXPECT_TRUE(hidden(QPointer<fw::Window>(&editor)));
    });
    mainwindow::mainWindowInstance().AddButton_Action(mainwindow::mainWindowInstance().AddButton());

    EXPECT_EQ(said.toStdString(), told.toStdString());
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(PointerRestingOn, HelpAfterLimitX11, ::testing::ValuesIn(kRests),
                         [](const ::testing::TestParamInfo<Rest>& info) { return std::to_string(info.index); });

// Save with Control held stores the service and empties the window for the
// next one: a word on what the stored one's field left out no longer holds
// of anything the window shows, also while the pointer stays on Save (the
// user Control-clicks it again and again, typing between) or moves back
// onto the field it spoke of.
TEST_F(WindowsX11, SaveWithControlHeldEndsTheWordOnACut)
{
    const QString told = QStringLiteral("The name holds at most 60 characters: the rest was left out.");
    const QString longName = t::left(kLong(), store::kServiceNameLimit - 2) + QStringLiteral("abcd");
    QString said;
    QString afterSave;
    QString afterTyping;
    QString onTheField;
    QString nameAfterSave;
    QString typedNext;
    testenv::fakeModalHook().on<AddServiceDialog>([&](AddServiceDialog& editor) {
        ASSERT_TRUE(shownAndActive(editor)) << testenv::x11::describe(editor).toStdString();
        x::moveTo(x::centreOf(editor.NotesField()));
        pause(200);
        x::moveTo(x::centreOf(editor.SaveButton()));
        pause(200);
        ASSERT_TRUE(editor.ServiceNameField().hasFocus());
        // Two characters short of the limit, from an earlier edit.
        editor.ServiceNameField().setText(t::left(kLong(), store::kServiceNameLimit - 2));
        x::tap("End");
        x::typeAtPace(QStringLiteral("abcd"), 200);
        pause(200);
        said = editor.HelpText().text();
        // Control held through the click, the pointer where it rested.
        x::keyDown("Control_L");
        pause(150);
        x::press(x::Left);
        pause(150);
        x::release(x::Left);
        pause(150);
        x::keyUp("Control_L");
        testenv::waitUntil([&] { return editor.ServiceNameField().text().isEmpty(); }, 5000);
        pause(200);
        ASSERT_TRUE(editor.isVisible() && editor.ForeMost) << "Save with Control held closed the window";
        nameAfterSave = editor.ServiceNameField().text();
        afterSave = editor.HelpText().text();
        x::typeAtPace(QStringLiteral("next"), 200);
        pause(200);
        afterTyping = editor.HelpText().text();
        x::moveTo(x::centreOf(editor.ServiceNameField()));
        pause(300);
        onTheField = editor.HelpText().text();
        typedNext = editor.ServiceNameField().text();
        x::click(x::centreOf(editor.CancelButton()));
        EXPECT_TRUE(hidden(QPointer<fw::Window>(&editor)));
    });
    mainwindow::mainWindowInstance().AddButton_Action(mainwindow::mainWindowInstance().AddButton());

    ASSERT_EQ(said.toStdString(), told.toStdString());
    EXPECT_EQ(nameAfterSave.toStdString(), "");
    EXPECT_EQ(store::state().LastSelectedService.toStdString(), t::left(longName, 60).toStdString());
    EXPECT_NE(afterSave.toStdString(), told.toStdString());
    EXPECT_EQ(typedNext.toStdString(), "next");
    EXPECT_NE(afterTyping.toStdString(), told.toStdString());
    EXPECT_EQ(onTheField.toStdString(), "Enter the name of the service.");
}

} // namespace
