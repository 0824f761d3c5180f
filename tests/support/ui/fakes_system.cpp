#include "support/ui/fakes_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "framework/platform.h"
#include "framework/system/process_activity.h"
#include "support/ui/test_environment.h"

namespace testenv {

void FakeClipboard::setText(const QString& text, bool sensitive)
{
    text_ = text;
    hasText_ = true;
    sensitive_ = sensitive;
    ownedByUs_ = true;
    history << text;
}

void FakeClipboard::takeForeign(const QString& text)
{
    text_ = text;
    hasText_ = true;
    sensitive_ = false;
    ownedByUs_ = false;
}

void FakeClipboard::takeForeignNonText()
{
    text_.clear();
    hasText_ = false;
    sensitive_ = false;
    ownedByUs_ = false;
}

namespace {

class FakeKeyStrokeSink : public fw::KeyStrokeSink {
public:
    explicit FakeKeyStrokeSink(FakeKeyStrokeSinkFactory& factory)
        : factory_(factory)
    {
    }
    bool post(fw::KeyStroke key) override
    {
        if (factory_.postFails)
            return false;
        QString clip;
        if (key == fw::KeyStroke::PasteShortcut && fw::platform().clipboard)
            clip = fw::platform().clipboard->text();
        factory_.strokes.push_back({ key, clip });
        return true;
    }

private:
    FakeKeyStrokeSinkFactory& factory_;
};

template <class Fake, class Seam>
Fake* installedAs(const std::shared_ptr<Seam>& seam)
{
    return dynamic_cast<Fake*>(seam.get());
}

} // namespace

std::unique_ptr<fw::KeyStrokeSink> FakeKeyStrokeSinkFactory::make(QString* whyNot)
{
    if (!failReason.isEmpty()) {
        if (whyNot)
            *whyNot = failReason;
        return nullptr;
    }
    ++made;
    return std::make_unique<FakeKeyStrokeSink>(*this);
}

QStringList FakeKeyStrokeSinkFactory::log() const
{
    QStringList out;
    for (const Stroke& s : strokes) {
        switch (s.key) {
        case fw::KeyStroke::Tab: out << QStringLiteral("Tab"); break;
        case fw::KeyStroke::Return: out << QStringLiteral("Return"); break;
        case fw::KeyStroke::PasteShortcut: out << QStringLiteral("Paste:") + s.clipboard; break;
        }
    }
    return out;
}

FakeClipboard* fakeClipboard()
{
    return installedAs<FakeClipboard>(fw::platform().clipboard);
}
FakeDragSource* fakeDrag()
{
    return installedAs<FakeDragSource>(fw::platform().drag);
}
FakeKeyboardState* fakeKeyboard()
{
    return installedAs<FakeKeyboardState>(fw::platform().keyboard);
}
FakeKeyStrokeSinkFactory* fakeKeyStrokes()
{
    return installedAs<FakeKeyStrokeSinkFactory>(fw::platform().keyStrokes);
}
FakeUrlOpener* fakeUrlOpener()
{
    return installedAs<FakeUrlOpener>(fw::platform().urlOpener);
}

// Fresh fakes each call, so a fixture can call it again to start clean.
// Under Xvfb the clipboard, keyboard and key strokes stay real: those tests
// exist to exercise them.
void installSystemFakes(bool x11)
{
    fw::Platform& p = fw::platform();
    if (!x11) {
        p.clipboard = std::make_shared<FakeClipboard>();
        p.keyboard = std::make_shared<FakeKeyboardState>();
        p.keyStrokes = std::make_shared<FakeKeyStrokeSinkFactory>();
    }
    p.drag = std::make_shared<FakeDragSource>();
    p.urlOpener = std::make_shared<FakeUrlOpener>();
}

} // namespace testenv
