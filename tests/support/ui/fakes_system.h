#pragma once

// Fakes of the input and system seams, installed by installSystemFakes.
// Tests reach the installed ones through the accessors below (null when the
// real seam is installed, as the clipboard, keyboard and key strokes are
// under Xvfb).

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/drag.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/input/keystrokes.h"
#include "framework/ui/url_opener.h"
#include "support/fakes_core.h"

class QWidget;

namespace testenv {

// The clipboard in memory. takeForeign() plays another program copying a
// text: the program no longer owns the clipboard.
class FakeClipboard : public fw::Clipboard {
public:
    void setText(const QString& text, bool sensitive = false) override;
    QString text() const override { return text_; }
    bool hasText() const override { return hasText_; }

    void takeForeign(const QString& text);
    // Another program took the clipboard with something that is not text.
    void takeForeignNonText();

    bool ownedByUs() const { return ownedByUs_; }
    bool sensitive() const { return sensitive_; }
    // Every text the program set, in order.
    QStringList history;

private:
    QString text_;
    bool hasText_ = false;
    bool sensitive_ = false;
    bool ownedByUs_ = false;
};

class FakeDragSource : public fw::DragSource {
public:
    struct Drag {
        QWidget* widget;
        QRect rect;
        QString text;
    };
    void dragText(QWidget* widget, const QRect& rect, const QString& text) override
    {
        drags.push_back({ widget, rect, text });
    }
    std::vector<Drag> drags;
};

class FakeKeyboardState : public fw::KeyboardState {
public:
    bool shift() const override { return shiftDown; }
    bool control() const override { return controlDown; }
    bool shiftDown = false;
    bool controlDown = false;
};

// Records every stroke, with the clipboard's text at each paste. With
// failReason set, making a sink fails with that reason.
class FakeKeyStrokeSinkFactory : public fw::KeyStrokeSinkFactory {
public:
    struct Stroke {
        fw::KeyStroke key;
        QString clipboard; // the clipboard's text when the paste was posted
    };
    std::unique_ptr<fw::KeyStrokeSink> make(QString* whyNot = nullptr) override;

    QString failReason; // non-empty: make() fails
    bool postFails = false;
    int made = 0; // sinks made so far
    std::vector<Stroke> strokes;
    // "Tab", "Return", "Paste:<clipboard text>" for each stroke, for compact checks.
    QStringList log() const;
};

class FakeUrlOpener : public fw::UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        urls.push_back(url);
        return succeed;
    }
    bool openFile(const QString& path) override
    {
        files.push_back(path);
        return succeed;
    }
    std::vector<QUrl> urls;
    QStringList files;
    bool succeed = true;
};

// The installed fakes (null where the real seam is in place).
FakeClipboard* fakeClipboard();
FakeDragSource* fakeDrag();
FakeKeyboardState* fakeKeyboard();
FakeKeyStrokeSinkFactory* fakeKeyStrokes();
FakeUrlOpener* fakeUrlOpener();

} // namespace testenv
