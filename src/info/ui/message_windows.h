#pragma once

#include <QPointer>
#include <QString>

#include "framework/files/folder_item.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/window.h"

// The news window, the quick-start window, the general message window and
// the auto-lock timer class, as far as the start-up and the document events
// use them.
namespace info {

struct InfoState;

// The news window. Created hidden; it has no close box.
class NewsDialog : public fw::Window {
public:
    NewsDialog();

    // The whole text of the news file in the data folder, or the empty text
    // when there is none. On a failure it reports "NewsDialog.loadNewsFile"
    // and gives the empty text.
    QString loadNewsFile();
    // Checks a news file and takes its news into the window; with `store`
    // also saves it and shows the window.
    void processNewsFile(const QString& text, bool unused, bool store);
    // Asks the maker's news script for the latest news.
    void getLatestNews();

protected:
    void layoutControls() override;
};

NewsDialog& newsDialogInstance();

// The quick-start window: its launch hint and news check box, which this
// configuration hides at launch. Created hidden.
class QuickStartDialog : public fw::Window {
public:
    QuickStartDialog();

    fw::Label& LaunchInfoText() { return *launchInfoText_; }
    fw::CheckBox& GetNewsOnLaunchCheckBox() { return *getNewsOnLaunchCheckBox_; }

protected:
    void layoutControls() override;

private:
    fw::Label* launchInfoText_ = nullptr;
    fw::CheckBox* getNewsOnLaunchCheckBox_ = nullptr;
};

QuickStartDialog& quickStartDialogInstance();

// The general message window: a message and an OK button that closes it.
// Created hidden.
class GeneralMessageDialog : public fw::Window {
public:
    GeneralMessageDialog();

    fw::Label& MessageText() { return *messageText_; }
    fw::PushButton& OKButton() { return *okButton_; }

protected:
    void layoutControls() override;

private:
    fw::Label* messageText_ = nullptr;
    fw::PushButton* okButton_ = nullptr;
};

GeneralMessageDialog& generalMessageDialogInstance();

// The idle-lock timer class: when it fires it locks the program behind the
// unlock window. The start-up makes one (60000 ms, off) and never starts it.
class AutoLockTimerClass : public fw::Timer {
public:
    explicit AutoLockTimerClass(QObject* parent = nullptr);

protected:
    void action() override;
};

struct InfoState {
    // "News.txt" in the data folder; nil until the start-up sets it.
    fw::FolderItem NewsFile;
    // The general message window kept for the run.
    QPointer<GeneralMessageDialog> SharedMessageDialog;
};

InfoState& state();
void resetState();

} // namespace info
