// The text controls' limit, for every way text comes in: what a user's
// edit brings in past the limit is cut off there, counted in characters
// (an emoji, two UTF-16 units, is one), and LimitReached tells so; text
// set from code is never cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextCursor>

#include <functional>

#include "framework/loop/dispatch.h"
#include "framework/text/text.h"
#include "framework/ui/text_field.h"
#include "fw_ui/ui_helpers.h"
#include "support/fakes_core.h"

namespace {

constexpr int kLimit = 6;
const QString kEmoji = QStringLiteral("\U0001F600");
// Characters made of several code points: a letter and its combining mark,
// a woman and a laptop joined into one picture, the two letters of a flag.
const QString kMarked = QStringLiteral("e\u0301");
const QString kJoined = QStringLiteral("\U0001F469\u200D\U0001F4BB");
const QString kFlag = QStringLiteral("\U0001F1F3\U0001F1F4");

// One text control of either kind, driven alike.
struct Control {
    QWidget& widget;
    // Where a drop lands: the text area's viewport.
    QWidget& dropTarget;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    // Selects [start, start + length) in UTF-16 units; the cursor ends at
    // the selection's end.
    std::function<void(int, int)> select;
    std::function<void()> paste;
};

void sendDrop(QWidget& target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at(target.width() - 2, target.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

struct Way {
    const char* what;
    QString start;
    // The selection the edit acts on, in UTF-16 units of `start`; the
    // cursor is at its end (at the end of the text for -1).
    int selStart;
    int selLength;
    std::function<void(Control&)> edit;
    QString expected;
    bool toldOfTheLimit;
};

std::vector<Way> ways()
{
    const auto paste = [](const QString& text) {
        return [text](Control& c) {
            QGuiApplication::clipboard()->setText(text);
            uitest::sendKey(&c.widget, Qt::Key_V, QString(), Qt::ControlModifier);
        };
    };
    const auto typeKey = [](int key, const QString& text) {
        return [key, text](Control& c) { uitest::sendKey(&c.widget, key, text); };
    };
    return {
        { "a key below the limit", "abcde", -1, 0, typeKey(Qt::Key_F, "f"), "abcdef", false },
        { "a key at the limit", "abcdef", -1, 0, typeKey(Qt::Key_G, "g"), "abcdef", true },
        { "a key over a selection at the limit", "abcdef", 2, 1, typeKey(Qt::Key_X, "x"), "abxdef", false },
        { "Ctrl+V that fills the field exactly", "ab", -1, 0, paste("cdef"), "abcdef", false },
        { "Ctrl+V past the limit", "ab", -1, 0, paste("cdefgh"), "abcdef", true },
        { "Ctrl+V over a selection", "abcdef", 2, 2, paste("XYZ"), "abXYef", true },
        { "Ctrl+V at the start", "ab", 0, 0, paste("cdefgh"), "cdefab", true },
        { "Ctrl+V of emoji", "ab", -1, 0, paste(kEmoji.repeated(6)), "ab" + kEmoji.repeated(4), true },
        { "Ctrl+V of emoji exactly to the limit", "ab", -1, 0, paste(kEmoji.repeated(4)), "ab" + kEmoji.repeated(4),
          false },
        // A cut never parts a character from its mark or its joined parts:
        // the whole character goes when it does not fit.
        { "Ctrl+V cut between a letter and its combining mark", "abcd", -1, 0, paste("x" + kMarked), "abcdx", true },
        { "Ctrl+V cut inside joined characters", "ab", -1, 0, paste("cd" + kJoined), "abcd", true },
        { "Ctrl+V cut inside a flag", "abc", -1, 0, paste("de" + kFlag), "abcde", true },
        { "Ctrl+V of a marked letter exactly to the limit", "abcd", -1, 0, paste(kMarked), "abcd" + kMarked, false },
        { "a drop past the limit", "ab", -1, 0, [](Control& c) { sendDrop(c.dropTarget, "cdefgh"); }, "abcdef", true },
        { "a drop cut between a letter and its combining mark", "abcd", -1, 0,
          [](Control& c) { sendDrop(c.dropTarget, "x" + kMarked); }, "abcdx", true },
        { "an input method's commit past the limit", "ab", -1, 0,
          [](Control& c) {
              QInputMethodEvent commit;
              commit.setCommitString(QStringLiteral("cd") + kEmoji + QStringLiteral("fgh"));
              QApplication::sendEvent(&c.widget, &commit);
          },
          "abcd" + kEmoji + "f", true },
        { "an input method's commit cut inside a flag", "abc", -1, 0,
          [](Control& c) {
              QInputMethodEvent commit;
              commit.setCommitString(QStringLiteral("de") + kFlag);
              QApplication::sendEvent(&c.widget, &commit);
          },
          "abcde", true },
        // The Edit menu's Paste, which runs outside any event of the field.
        { "a paste from the menu bar", "ab", -1, 0,
          [](Control& c) {
              QGuiApplication::clipboard()->setText(QStringLiteral("cdefgh"));
              c.paste();
          },
          "abcdef", true },
        { "text set from code", "ab", -1, 0, [](Control& c) { c.setText(QStringLiteral("abcdefgh")); }, "abcdefgh",
          false },
    };
}

class TextLimits : public ::testing::TestWithParam<Way> {};

void PrintTo(const Way& w, std::ostream* os)
{
    *os << w.what;
}

void run(Control& c, fw::Event<void()>& limitReached, const Way& way, const char* kind)
{
    SCOPED_TRACE(kind);
    int told = 0;
    fw::connectHandler(QStringLiteral("LimitReached"), limitReached, [&] { ++told; });
    c.setText(way.start);
    c.select(way.selStart < 0 ? int(way.start.size()) : way.selStart, way.selLength);
    way.edit(c);
    testenv::drainEvents();
    EXPECT_EQ(c.text().toStdString(), way.expected.toStdString());
    EXPECT_TRUE(c.text().isValidUtf16());
    EXPECT_EQ(told > 0, way.toldOfTheLimit) << told;
}

TEST_P(TextLimits, EveryWayInKeepsToTheLimitAndSaysWhenItCut)
{
    const Way& way = GetParam();
    fw::TextField field(nullptr);
    field.setLimitText(kLimit);
    Control line { field,
                   field,
                   [&] { return field.text(); },
                   [&](const QString& t) { field.setText(t); },
                   [&](int start, int length) { field.setSelection(start, length); },
                   [&] { field.paste(); } };
    run(line, field.limitReached, way, "text field");

    fw::TextArea area(nullptr);
    area.resize(200, 80);
    area.setLimitText(kLimit);
    Control text { area,
                   *area.viewport(),
                   [&] { return area.toPlainText(); },
                   [&](const QString& t) { area.setText(t); },
                   [&](int start, int length) {
                       QTextCursor cursor = area.textCursor();
                       cursor.setPosition(start);
                       cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                       area.setTextCursor(cursor);
                   },
                   [&] { area.paste(); } };
    run(text, area.limitReached, way, "text area");
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, TextLimits, ::testing::ValuesIn(ways()),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::to_string(info.index); });

} // namespace
