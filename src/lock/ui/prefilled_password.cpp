#include "lock/ui/prefilled_password.h"

#include <QEvent>
#include <QWidget>

#include "framework/loop/timer.h"
#include "framework/ui/text_field.h"

namespace lock {

namespace {

class HideWatch : public QObject {
public:
    HideWatch(QWidget& window, std::function<void()> mask)
        : window_(window)
        , mask_(std::move(mask))
    {
        window.installEventFilter(this);
    }

protected:
    // Hidden by the program or the window manager, closed included.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &window_ && e->type() == QEvent::Hide)
            mask_();
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> mask_;
};

} // namespace

MaskWhenHidden::MaskWhenHidden(QWidget& window, std::function<void()> mask)
    : watch_(std::make_unique<HideWatch>(window, std::move(mask)))
{
}

MaskWhenHidden::~MaskWhenHidden() = default;

void toggleUnmask(fw::TextField& field, fw::Timer& timer, bool mayReveal)
{
    if (timer.mode() == fw::Timer::Single) {
        field.setPassword(true);
        timer.setMode(fw::Timer::Off);
        return;
    }
    if (!mayReveal)
        return;
    field.setPassword(false);
    timer.setMode(fw::Timer::Single);
}

PrefilledPasswordField::PrefilledPasswordField(fw::TextField& field, fw::Timer& timer,
                                               std::function<void(const QString&)> tell)
    : field_(field)
    , timer_(timer)
    , tell_(std::move(tell))
    , hidden_(*field.window(), [this] { mask(); })
{
    field_.setUndoable(false);
    field_.setEmptiesBeforeTypingOverAll(true);
    typed_.setProgramText(field_.text());
}

void PrefilledPasswordField::prefill(const QString& text)
{
    mask();
    field_.setText(text);
    typed_.setProgramText(text);
}

void PrefilledPasswordField::noteEdit()
{
    typed_.edit(field_.text());
    forgetHistory();
    if (!field_.isPassword() && !mayReveal())
        mask();
}

void PrefilledPasswordField::forgetHistory()
{
    // Setting the text anew is what empties a line edit's undo history; the
    // same text raises no change, and the cursor and the selection are put
    // back as they were.
    QLineEdit& line = field_;
    const int cursor = line.cursorPosition();
    const int start = line.selectionStart();
    const int length = int(line.selectedText().size());
    line.setText(line.text());
    if (length == 0)
        line.setCursorPosition(cursor);
    else if (cursor == start)
        line.setSelection(start + length, -length);
    else
        line.setSelection(start, length);
}

bool PrefilledPasswordField::mayReveal() const
{
    return typed_.text() == field_.text() && typed_.mayShow();
}

void PrefilledPasswordField::toggle()
{
    const bool shows = timer_.mode() == fw::Timer::Single;
    toggleUnmask(field_, timer_, mayReveal());
    // Asked to show what cannot show: a text the program put in, or one
    // not typed into an empty field since.
    if (!shows && field_.isPassword() && !field_.text().isEmpty() && tell_)
        tell_(QString::fromUtf16(kEmptyToSeeWhatYouType));
}

void PrefilledPasswordField::mask()
{
    field_.setPassword(true);
    timer_.setMode(fw::Timer::Off);
}

} // namespace lock
