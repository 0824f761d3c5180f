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
#include "framework/system/screen_info.h"
#include "framework/system/system_info.h"
#include "framework/ui/url_opener.h"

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

    QString failReason;  // non-empty: make() fails
    bool postFails = false;
    int made = 0;        // sinks made so far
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

class FakeSystemInfo : public fw::SystemInfo {
public:
    QString osVersionString() const override { return os; }
    QString shortUsername() const override { return shortName; }
    QString userName() const override { return fullName; }
    QString computerName() const override { return computer; }
    QString environmentValue(const QString& name) const override;
    QString serialNumber() const override { return serial; }
    QString machineID() const override { return machine; }

    QString os = QStringLiteral("Linux");
    QString shortName = QStringLiteral("tester");
    QString fullName = QStringLiteral("Test User");
    QString computer = QStringLiteral("testhost");
    QString serial = QStringLiteral("TESTSERIAL0001");
    QString machine = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Variables the fake knows; the rest read as empty.
    QList<std::pair<QString, QString>> environment { { QStringLiteral("USER"), QStringLiteral("tester") } };
};

class FakeScreenInfo : public fw::ScreenInfo {
public:
    int depth() const override { return bits; }
    QRect availableGeometry() const override { return geometry; }
    int bits = 32;
    QRect geometry { 0, 0, 1280, 1000 };
};

// Runs the real event loop until pred holds or ms pass; whether it held. For
// tests that talk to real peers (loopback servers, other X clients).
bool waitUntil(const std::function<bool()>& pred, int ms = 10000);

// The installed fakes (null where the real seam is in place).
FakeClipboard* fakeClipboard();
FakeDragSource* fakeDrag();
FakeKeyboardState* fakeKeyboard();
FakeKeyStrokeSinkFactory* fakeKeyStrokes();
FakeUrlOpener* fakeUrlOpener();
FakeSystemInfo* fakeSystemInfo();
FakeScreenInfo* fakeScreen();

} // namespace testenv
