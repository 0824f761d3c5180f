#include "store/ui/splash_dialog.h"

#include <QPalette>

#include "app/ui/bundle_pictures.h"
#include "framework/loop/yield.h"
#include "framework/ui/repaint.h"
#include "store/ui/window_layout.h"

namespace store {

using detail::placed;

SplashDialog::SplashDialog()
    : fw::Window(fw::WindowKind::PlainBox, false)
{
}

void SplashDialog::layoutControls()
{
    setTitle(QStringLiteral("Untitled"));
    setBounds(left(), top(), 377, 348);
    setFixedSize(377, 348);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    auto label = [this](const char* name, const QString& text, int points, Qt::Alignment align, int l, int t, int w,
                        int h) {
        fw::Label* lb = placed(new fw::Label(this), name, l, t, w, h);
        lb->setTextFont(QStringLiteral("Arial"));
        lb->setTextSize(points);
        lb->setAlignment(align | Qt::AlignVCenter);
        lb->setTextColor(Qt::black);
        lb->setText(text);
        return lb;
    };
    staticText1_ = label("StaticText1", QStringLiteral("Quendrel\u2122"), 18, Qt::AlignHCenter, 83, 24, 211, 20);
    statusText_ = label("StatusText", QStringLiteral("Initializing..."), 12, Qt::AlignLeft, 20, 260, 274, 20);

    loadingProgressBar_ = placed(new fw::ProgressBar(this), "LoadingProgressBar", 20, 282, 337, 20);
    loadingProgressBar_->setMaximum(100);
    loadingProgressBar_->setValue(0);

    canvas1_ = placed(new fw::Canvas(this), "Canvas1", 108, 56, 160, 183);
    canvas1_->setFocusPolicy(Qt::NoFocus);
    // The picture is the program's own resource; without it the canvas
    // stays empty.
    try {
        canvas1_->setBackdrop(app::steelsafePicture());
    } catch (const fw::RuntimeException&) {
    }

    versionText_ = label("VersionText", QStringLiteral("v8.2.0"), 12, Qt::AlignRight, 300, 260, 57, 20);
    copyrightText_ =
        label("CopyrightText", QStringLiteral("Copyright \u00A9 2004-2013 Brindlecote. All rights reserved."), 12,
              Qt::AlignHCenter, 20, 314, 337, 20);
}

SplashDialog& splashDialogInstance()
{
    return fw::instance<SplashDialog>();
}

int32_t SplashDialogControls::left() const
{
    return splashDialogInstance().left();
}

int32_t SplashDialogControls::top() const
{
    return splashDialogInstance().top();
}

void SplashDialogControls::setLeft(int32_t v)
{
    splashDialogInstance().setLeft(v);
}

void SplashDialogControls::setTop(int32_t v)
{
    splashDialogInstance().setTop(v);
}

bool SplashDialogControls::isVisible() const
{
    return splashDialogInstance().isVisible();
}

void SplashDialogControls::setStatusText(const QString& text)
{
    fw::Label& label = splashDialogInstance().StatusText();
    label.setText(text);
    fw::repaintNow(&label);
}

int SplashDialogControls::progressMaximum() const
{
    return splashDialogInstance().LoadingProgressBar().maximum();
}

void SplashDialogControls::setProgressValue(int value)
{
    // Long work runs without the event loop: the bar is drawn at once.
    fw::ProgressBar& bar = splashDialogInstance().LoadingProgressBar();
    bar.setValue(value);
    fw::repaintNow(&bar);
}

} // namespace store
