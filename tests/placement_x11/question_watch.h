#pragma once

// Watches for a question, message or report window while the code that opens
// it runs (inside the window's own modal loop, if it has one). Once the
// window manager has placed it and the window it should open over, reads
// both frames from the server and closes it; a window that is not placed within 20 s is
// read and closed as it stands, so that a test never blocks.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "support/ui/x11_windows.h"

namespace placementtest {

class QuestionWatch {
public:
    // Below the modal hook's watchdog, which the tests set longer.
    static constexpr int kPatienceMs = 20000;

    QuestionWatch(std::function<bool(QWidget*)> is, std::function<QWidget*()> over)
        : is_(std::move(is))
        , over_(std::move(over))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(20);
    }

    bool done() const { return !poll_.isActive(); }

    // The frames read; null when the window never showed.
    QRect question;
    QRect over;
    // Both were placed when they were read; if not, what the server and Qt
    // held for them.
    bool placed = false;
    QString state;

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !is_(w))
                continue;
            if (!seen_.isValid())
                seen_.start();
            QWidget* o = over_ ? over_() : nullptr;
            placed = testenv::x11::isPlaced(*w) && (!over_ || (o && testenv::x11::isPlaced(*o)));
            if (!placed && seen_.elapsed() < kPatienceMs)
                return;
            poll_.stop();
            if (!placed)
                state = testenv::x11::describe(*w)
                        + (o ? QStringLiteral("; over ") + testenv::x11::describe(*o) : QString());
            question = testenv::x11::frameOf(*w);
            if (o)
                over = testenv::x11::frameOf(*o);
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->hide();
            return;
        }
    }

    std::function<bool(QWidget*)> is_;
    std::function<QWidget*()> over_;
    QElapsedTimer seen_;
    QTimer poll_;
};

template <class W>
std::function<bool(QWidget*)> ofClass()
{
    return [](QWidget* w) { return dynamic_cast<W*>(w) != nullptr; };
}

} // namespace placementtest
