// The message box, file chooser and pop-up chooser seams, reached through
// the installed platform.
#include "framework/system/message_box.h"

#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "framework/system/popup_chooser.h"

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
        box->show(MessageBoxRequest { text });
    }
}

std::optional<QString> chooseFile(const FileChooserRequest& request)
{
    if (auto chooser = platform().fileChooser)
        return chooser->choose(request);
    return std::nullopt;
}

std::optional<ChosenMenuItem> choosePopup(const MenuSpec& menu, QPoint globalPos)
{
    if (auto chooser = platform().popupChooser)
        return chooser->choose(menu, globalPos);
    return std::nullopt;
}

} // namespace fw
