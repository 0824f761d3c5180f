// The message box, file chooser and pop-up chooser seams, reached through
// the installed platform.
#include "framework/system/message_box.h"

#include "framework/files/special_folders.h"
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
    auto chooser = platform().fileChooser;
    if (!chooser)
        return std::nullopt;
    // Never the program's working folder, which the user did not choose and
    // may not know.
    if (request.startFolder.isEmpty() && platform().specialFolders) {
        FileChooserRequest asked = request;
        asked.startFolder = platform().specialFolders->documents().path();
        return chooser->choose(asked);
    }
    return chooser->choose(request);
}

std::optional<ChosenMenuItem> choosePopup(const MenuSpec& menu, QPoint globalPos)
{
    if (auto chooser = platform().popupChooser)
        return chooser->choose(menu, globalPos);
    return std::nullopt;
}

} // namespace fw
