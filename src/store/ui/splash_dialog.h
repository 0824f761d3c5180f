#pragma once

#include "framework/ui/canvas.h"
#include "framework/ui/label.h"
#include "framework/ui/other_controls.h"
#include "framework/ui/window.h"
#include "store/links.h"

namespace store {

// The start-up splash: a borderless white panel with the product name, a
// picture, the version, a copyright line, a status line and a progress bar.
// It has no logic and takes no input: start-up shows and hides it, the
// loader writes its progress into it. Created hidden.
class SplashDialog : public fw::Window {
    Q_OBJECT
public:
    SplashDialog();

    fw::Label& StaticText1() { return *staticText1_; }
    fw::Label& StatusText() { return *statusText_; }
    fw::ProgressBar& LoadingProgressBar() { return *loadingProgressBar_; }
    fw::Canvas& Canvas1() { return *canvas1_; }
    fw::Label& VersionText() { return *versionText_; }
    fw::Label& CopyrightText() { return *copyrightText_; }

protected:
    void layoutControls() override;

private:
    fw::Label* staticText1_ = nullptr;
    fw::Label* statusText_ = nullptr;
    fw::ProgressBar* loadingProgressBar_ = nullptr;
    fw::Canvas* canvas1_ = nullptr;
    fw::Label* versionText_ = nullptr;
    fw::Label* copyrightText_ = nullptr;
};

// The splash window, shown or hidden; a new one is built hidden.
SplashDialog& splashDialogInstance();

// The splash as the loader reaches it (store::links().splash).
class SplashDialogControls : public SplashControls {
public:
    int32_t left() const override;
    int32_t top() const override;
    void setLeft(int32_t v) override;
    void setTop(int32_t v) override;
    bool isVisible() const override;
    void setStatusText(const QString& text) override;
    int progressMaximum() const override;
    void setProgressValue(int value) override;
};

} // namespace store
