#include "framework/system/message_box.h"

#include "framework/platform.h"

namespace fw {

void beep()
{
    if (auto box = platform().messageBox)
        box->beep();
}

void beepAndShow(const QString& text)
{
    if (auto box = platform().messageBox) {
        box->beep();
        box->show(MessageBoxRequest{text});
    }
}

} // namespace fw
