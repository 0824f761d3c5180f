#pragma once

#include <QString>

#include "framework/ui/buttons.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace app {

// The "Activity Monitor": one log text area to which many parts of the
// program append diagnostic lines. A line is added only while the window is
// visible and its caller asks for display; every other line is dropped,
// never kept for later. The window starts hidden, is not modal, has no close
// box ("Done" hides it) and keeps its log while hidden. Only its height can
// change; the text area grows with it and the button row stays at the
// bottom.
class MonitorDialog : public fw::Window {
public:
    MonitorDialog();

    fw::TextArea* MsgField() const { return msgField_; }
    fw::PushButton* MonClosePushButton() const { return close_; }
    fw::PushButton* ClearMonButton() const { return clear_; }
    fw::PushButton* CopyToCBButton() const { return copy_; }
    fw::PushButton* InsertBreakButton() const { return insertBreak_; }
    // Test buttons that nothing shows.
    fw::PushButton* QNSValidateButton() const { return validate_; }
    fw::PushButton* QNSLoginButton() const { return login_; }

    // Appends text and CR to the log when the window is visible and show is
    // true, keeps the newest lines in view and repaints at once.
    void WriteMessage(bool show, const QString& text);

    void MonClosePushButton_Action();
    void ClearMonButton_Action();
    void CopyToCBButton_Action();
    void InsertBreakButton_Action();
    void QNSValidateButton_Action();
    void QNSLoginButton_Action();

protected:
    void layoutControls() override;
    void onResized() override;

private:
    // Posts a central-server command of that code, as built, to the local
    // test address through the main window's central-server socket.
    void postTestCommand(int32_t code);
    void placeControls();

    fw::TextArea* msgField_ = nullptr;
    fw::PushButton* close_ = nullptr;
    fw::PushButton* clear_ = nullptr;
    fw::PushButton* copy_ = nullptr;
    fw::PushButton* insertBreak_ = nullptr;
    fw::PushButton* validate_ = nullptr;
    fw::PushButton* login_ = nullptr;
};

// The monitor window, created hidden with an empty log when none exists.
MonitorDialog& monitorDialogInstance();

} // namespace app
