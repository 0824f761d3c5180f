#pragma once

#include <QString>

#include "framework/ui/buttons.h"
#include "framework/ui/text_field.h"
#include "framework/ui/window.h"

namespace server {

// The central-server traffic monitor: one line per command sent, reply,
// time-out and socket error, kept only while the window is visible.
class QNServerMonitorDialog : public fw::Window {
public:
    QNServerMonitorDialog();

    fw::PushButton* DoneButton = nullptr;
    fw::TextArea* MsgField = nullptr;
    fw::PushButton* ClearMonButton = nullptr;

    // Appends the text and a CR while the window is visible (a hidden
    // window drops it) and keeps the end of the log in view.
    void WriteMessage(const QString& text);
    void ClearMonButton_Action();
    void DoneButton_Action();

protected:
    void layoutControls() override;
    void onResized() override;
};

// The window's instance, visible or hidden; a new hidden one with an empty
// log when there is none. It never shows the window.
QNServerMonitorDialog& qnServerMonitorDialogInstance();

// qnServerMonitorDialogInstance().WriteMessage(text).
void writeTrafficLine(const QString& text);

} // namespace server
