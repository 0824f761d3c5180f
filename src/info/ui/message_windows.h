#pragma once

#include <QPointer>
#include <QString>

#include "framework/files/folder_item.h"
#include "framework/loop/timer.h"
#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace fw {
class HttpSocket;
}

// The news window with the news request, the quick-start window, the
// general message window and the auto-lock timer class. The news file
// itself (its checks, its writer) is logic: info/news_file.h.
namespace info {

struct InfoState;

// The news window: the latest news as plain text (never markup) above a
// Close button. One window for the run: created hidden at start-up, it has
// no close box, and a close request only hides it, so it keeps its text.
class NewsDialog : public fw::Window {
public:
    NewsDialog();

    fw::PushButton& NewsCloseButton() { return *newsCloseButton_; }
    fw::TextArea& NewsField() { return *newsField_; }
    // The socket of the news request, made on first use (a start-up that
    // fetches nothing makes none).
    fw::HttpSocket& NewsHTTPSocket();

    void NewsCloseButton_Action(fw::PushButton& button);
    // A reply to the news request: a page with status 200 goes to the news
    // processing (stored and shown when new); any other page is dropped.
    void NewsHTTPSocket_PageReceived(fw::HttpSocket& socket, const QString& url, int httpStatus,
                                     const QByteArray& content);

    // The whole text of "News.txt" in the data folder, or the empty text
    // when there is none. On a failure it reports "NewsDialog.loadNewsFile"
    // and gives the empty text.
    QString loadNewsFile();
    // Replaces "News.txt" as a whole: the old copy stays until the new one
    // is written, and stays as it was when writing fails.
    void saveNewsFile(const QString& text);
    // Checks a news file; a bad one changes nothing and says nothing. A good
    // one is stored when `storeAndShow`, and its news text, when not empty
    // and different (ignoring letter case) from the window's, goes into the
    // window, which `storeAndShow` then shows. `unused` changes nothing.
    void processNewsFile(const QString& text, bool unused, bool storeAndShow);
    // Posts this installation's ID to the news script of the maker's web
    // server (build setting "maker.news.host"; without one nothing is
    // asked) and returns at once; a request still under way is abandoned.
    void getLatestNews();

protected:
    void layoutControls() override;
    void onResized() override;

private:
    fw::PushButton* newsCloseButton_ = nullptr;
    fw::TextArea* newsField_ = nullptr;
    fw::HttpSocket* newsHTTPSocket_ = nullptr;
};

NewsDialog& newsDialogInstance();

// The quick-start window: first-use tips after the first unlock of an empty
// account, a link to the tutorials and the news-on-launch check box. Created
// hidden; its Close button passes on waiting central-server news. A window
// built after the start-up (the close box discards the old one) hides what
// the start-up hid and shows the setting's value in its check box.
class QuickStartDialog : public fw::Window {
public:
    QuickStartDialog();

    fw::Label& LaunchInfoText() { return *launchInfoText_; }
    fw::PushButton& MyCloseButton() { return *myCloseButton_; }
    fw::Label& StaticText2() { return *staticText2_; }
    fw::CheckBox& GetNewsOnLaunchCheckBox() { return *getNewsOnLaunchCheckBox_; }
    fw::Label& OpenManualMsgText() { return *openManualMsgText_; }
    fw::PushButton& GotoVideosButton() { return *gotoVideosButton_; }

    void MyCloseButton_Action(fw::PushButton& button);
    void GetNewsOnLaunchCheckBox_Action(fw::CheckBox& box);
    void GotoVideosButton_Action(fw::PushButton& button);

protected:
    void layoutControls() override;

private:
    fw::Label* launchInfoText_ = nullptr;
    fw::PushButton* myCloseButton_ = nullptr;
    fw::Label* staticText2_ = nullptr;
    fw::CheckBox* getNewsOnLaunchCheckBox_ = nullptr;
    fw::Label* openManualMsgText_ = nullptr;
    fw::PushButton* gotoVideosButton_ = nullptr;
};

QuickStartDialog& quickStartDialogInstance();
// The start-up's step: the launch hint and the news check box of the quick
// start window (and of every one built later) are hidden.
void hideQuickStartNewsControls();

// The general message window: a title, a message and a Close button (also
// Return) that closes it. When it opens it takes the shared message title and
// text and moves to left 60, top 100. Created hidden; the caller shows it.
class GeneralMessageDialog : public fw::Window {
public:
    GeneralMessageDialog();

    fw::Label& MessageText() { return *messageText_; }
    fw::PushButton& OKButton() { return *okButton_; }

    void OKButton_Action(fw::PushButton& button);

protected:
    void layoutControls() override;
    void onOpen() override;

private:
    fw::Label* messageText_ = nullptr;
    fw::PushButton* okButton_ = nullptr;
};

GeneralMessageDialog& generalMessageDialogInstance();
// The message window kept for later reports: the one the start-up made, or
// a new one (hidden) once that has been closed, so a report never reaches a
// discarded window.
GeneralMessageDialog& sharedMessageDialog();

// The idle-lock timer class: when it fires, unless the idle lock is held
// off, it locks the program behind the unlock window as the Lock button
// does. The start-up makes one (60000 ms, off) and never starts it.
class AutoLockTimerClass : public fw::Timer {
public:
    explicit AutoLockTimerClass(QObject* parent = nullptr);

protected:
    void action() override;
};

struct InfoState {
    // "News.txt" in the data folder; nil until the start-up sets it.
    fw::FolderItem NewsFile;
    // The general message window kept for the run (see sharedMessageDialog).
    QPointer<GeneralMessageDialog> SharedMessageDialog;
    // The start-up has hidden the quick-start window's news controls.
    bool QuickStartNewsControlsHidden = false;
    // The answer of the data-file association prompt: Yes.
    bool isAssociateAnswerYes = false;
};

InfoState& state();
void resetState();

} // namespace info
