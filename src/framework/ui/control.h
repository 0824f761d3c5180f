#pragma once

#include <QEnterEvent>
#include <QEvent>
#include <QFont>
#include <QString>
#include <QWidget>

#include "framework/loop/dispatch.h"
#include "framework/ui/window.h"

namespace fw {

// Font by name ("Geneva", "Arial"). "System" is the desktop's general font;
// a family that is not installed under its name takes the one fontconfig
// substitutes for it (Liberation Sans for Arial and Helvetica, the same
// widths), else the default sans face.
QFont fontNamed(const QFont& base, const QString& family);

// What every framework control has: MouseEnter and MouseExit (also while
// disabled), a help tag, text size and font by name. Made with a window as
// parent, a control lands in the window's content area.
template <class Base>
class Control : public Base {
public:
    explicit Control(QWidget* parent)
        : Base(contentParent(parent))
    {
    }

    Event<void()> mouseEnter;
    Event<void()> mouseExit;

    void setHelpTag(const QString& text) { this->setToolTip(text); }
    QString helpTag() const { return this->toolTip(); }

    // A text size is the design's: points of 1/72 inch, one pixel each, as
    // the window layouts count them. Taken as Qt points (1/96 inch on a
    // usual screen) the text would be a third larger than its place.
    int textSize() const
    {
        const QFont f = this->font();
        return f.pixelSize() > 0 ? f.pixelSize() : f.pointSize();
    }
    void setTextSize(int points)
    {
        QFont f = this->font();
        if (points > 0)
            f.setPixelSize(points);
        this->setFont(f);
    }
    void setTextFont(const QString& family) { this->setFont(fontNamed(this->font(), family)); }
    void setBold(bool on)
    {
        QFont f = this->font();
        f.setBold(on);
        this->setFont(f);
    }

protected:
    void enterEvent(QEnterEvent* e) override
    {
        Base::enterEvent(e);
        mouseEnter.raise();
    }
    void leaveEvent(QEvent* e) override
    {
        Base::leaveEvent(e);
        mouseExit.raise();
    }
};

} // namespace fw
