#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "fw_ui/ui_helpers.h"

// What the unmask button of a password field may show after the user edits
// the master password its opener put in, each edit made with real key
// events: only text typed during this showing, never the pre-filled
// password or a part of it. Shared by the windows that pre-fill such a field
// (the master-password editor, the import/export window, the data-import
// prompt).
namespace uitest {

inline const QString kPrefilled = QStringLiteral("Old-Secret");

inline void typeText(fw::TextField& field, const QString& text)
{
    for (const QChar c : text)
        sendKey(&field, c.toUpper().unicode(), QString(c));
}

inline void select(fw::TextField& field, int start, int length)
{
    field.setSelStart(start);
    field.setSelLength(length);
}

inline void pressKey(fw::TextField& field, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    sendKey(&field, key, QString(), mods);
}

inline void commitInputMethodText(fw::TextField& field, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(&field, &commit);
}

// A drop of text from another program at `x` in the field.
// An input method composing `text` a letter at a time over the field's
// selection, then committing it.
inline void composeInputMethodText(fw::TextField& field, const QString& text)
{
    for (qsizetype n = 1; n <= text.size(); ++n) {
        QInputMethodEvent preedit(text.left(n), {});
        QCoreApplication::sendEvent(&field, &preedit);
    }
    commitInputMethodText(field, text);
}

inline void dropText(fw::TextField& field, const QString& text, int x)
{
    QMimeData mime;
    mime.setText(text);
    QDropEvent drop(QPointF(x, field.height() / 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &drop);
}

struct PrefillEdit {
    const char* what;
    std::function<void(fw::TextField&)> edit;
    // The text the button shows afterwards; none when it shows nothing.
    std::optional<QString> shown;
};

inline std::vector<PrefillEdit> prefillEdits()
{
    const int end = int(kPrefilled.size());
    // clang-format off
    return {
        {"left as pre-filled", [](fw::TextField&) {}, std::nullopt},
        {"typed at the end", [end](fw::TextField& f) { select(f, end, 0); typeText(f, "x"); }, std::nullopt},
        {"Backspace at the end", [end](fw::TextField& f) { select(f, end, 0); pressKey(f, Qt::Key_Backspace); },
         std::nullopt},
        {"a paste at the end", [end](fw::TextField& f) {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
             select(f, end, 0);
             pressKey(f, Qt::Key_V, Qt::ControlModifier);
         }, std::nullopt},
        {"a selected part typed over", [](fw::TextField& f) { select(f, 4, 3); typeText(f, "zz"); }, std::nullopt},
        // A key typed over the whole text empties the field first, so what
        // is typed is the user's and shows, whatever letters: the one the
        // pre-filled text starts with too, which the texts before and after
        // alone could not tell from the kept one.
        {"all selected, then typed", [](fw::TextField& f) { select(f, 0, fw::kSelectAll); typeText(f, "new"); },
         QStringLiteral("new")},
        {"all selected, then its own first letter typed", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             typeText(f, "O");
         }, QStringLiteral("O")},
        {"all selected, then a letter typed with Alt held", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             sendKey(&f, Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
         }, QStringLiteral("n")},
        // A paste over the whole text is no typing: nothing shows until the
        // field has been empty.
        {"all selected, then a paste", [](fw::TextField& f) {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
             select(f, 0, fw::kSelectAll);
             pressKey(f, Qt::Key_V, Qt::ControlModifier);
         }, std::nullopt},
        {"part selected, then typed", [](fw::TextField& f) { select(f, 1, fw::kSelectAll); typeText(f, "ld"); },
         std::nullopt},
        {"all deleted, then typed", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             pressKey(f, Qt::Key_Backspace);
             typeText(f, "abc");
         }, QStringLiteral("abc")},
        // Typing the password's first letter in front of it and deleting
        // that letter again leaves the pre-filled text whole: what is left
        // after deleting the rest is the pre-filled letter.
        {"a typed letter deleted again in front of the same letter", [end](fw::TextField& f) {
             select(f, 0, 0);
             typeText(f, "O");
             select(f, 0, 0);
             pressKey(f, Qt::Key_Delete);
             select(f, 1, end);
             pressKey(f, Qt::Key_Delete);
         }, std::nullopt},
        {"an input method's text committed at the end", [end](fw::TextField& f) {
             select(f, end, 0);
             commitInputMethodText(f, "ime");
         }, std::nullopt},
        {"all selected, then an input method's text committed", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             commitInputMethodText(f, "ime");
         }, QStringLiteral("ime")},
        {"all deleted, then an input method's text committed", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             pressKey(f, Qt::Key_Delete);
             commitInputMethodText(f, "ime");
         }, QStringLiteral("ime")},
        {"all selected, then an input method's text composed and committed", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             composeInputMethodText(f, "ime");
         }, QStringLiteral("ime")},
        {"text dropped at the end", [](fw::TextField& f) { dropText(f, "dropped", f.rect().right() - 2); },
         std::nullopt},
        // Neither a drop nor Shift+Insert types: nothing shows.
        {"all selected, then text dropped", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             dropText(f, "dropped", f.rect().right() - 2);
         }, std::nullopt},
        {"all selected, then Shift+Insert", [](fw::TextField& f) {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
             select(f, 0, fw::kSelectAll);
             pressKey(f, Qt::Key_Insert, Qt::ShiftModifier);
         }, std::nullopt},
        // Undo would bring back the text that typing replaced.
        {"all deleted and typed, then Undo", [](fw::TextField& f) {
             select(f, 0, fw::kSelectAll);
             pressKey(f, Qt::Key_Backspace);
             typeText(f, "n");
             pressKey(f, Qt::Key_Z, Qt::ControlModifier);
             pressKey(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }, QStringLiteral("n")},
    };
    // clang-format on
}

// What the window's help line says when the unmask button shows nothing.
inline const QString kEmptyToSee = QStringLiteral("Empty the field to see what you type");

// Runs every edit on a window's field: `prefill` puts kPrefilled into it as
// the window's opener does, `press` presses the unmask button, and `help`
// is the window's help line, which says why a press shows nothing.
inline void checkPrefillEdits(fw::TextField& field, const std::function<void()>& prefill,
                              const std::function<void()>& press, fw::Label& help)
{
    for (const PrefillEdit& c : prefillEdits()) {
        SCOPED_TRACE(c.what);
        prefill();
        ASSERT_EQ(field.text(), kPrefilled);
        ASSERT_TRUE(field.isPassword());
        c.edit(field);
        help.setText(QString());
        press();
        EXPECT_EQ(!field.isPassword(), c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(field.text(), *c.shown);
        }
        EXPECT_EQ(help.text(), c.shown ? QString() : kEmptyToSee);
        // Masked again for the next edit.
        if (!field.isPassword())
            press();
        EXPECT_TRUE(field.isPassword());
    }
}

} // namespace uitest
