// The message box, file chooser and pop-up chooser seams, reached through
// the installed platform.
#include "framework/system/message_box.h"

#include <QFileInfo>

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
        askUser(MessageBoxRequest { text });
    }
}

namespace {

int& openQuestions()
{
    static int count = 0;
    return count;
}

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

OpenQuestion::OpenQuestion()
{
    ++openQuestions();
}

OpenQuestion::~OpenQuestion()
{
    --openQuestions();
}

int questionsOpen()
{
    return openQuestions();
}

int askUser(const MessageBoxRequest& request)
{
    // A copy: the box may outlive a platform replaced while it is open.
    const std::shared_ptr<MessageBoxSink> box = platform().messageBox;
    if (!box)
        return -1;
    const OpenQuestion open;
    return box->show(request);
}

QString lastChosenFolder()
{
    return chosenFolder();
}

void forgetChosenFolder()
{
    chosenFolder().clear();
}

std::optional<QString> chooseFile(const FileChooserRequest& request)
{
    auto chooser = platform().fileChooser;
    if (!chooser)
        return std::nullopt;
    // Where the user went last; never the program's working folder, which
    // the user did not choose and may not know.
    FileChooserRequest asked = request;
    if (asked.startFolder.isEmpty() && !chosenFolder().isEmpty() && QFileInfo(chosenFolder()).isDir())
        asked.startFolder = chosenFolder();
    if (asked.startFolder.isEmpty() && platform().specialFolders)
        asked.startFolder = platform().specialFolders->documents().path();
    std::optional<QString> chosen;
    {
        const OpenQuestion open;
        chosen = chooser->choose(asked);
    }
    if (chosen && !chosen->isEmpty()) {
        const QFileInfo info(*chosen);
        chosenFolder() =
            request.mode == FileChooserRequest::Mode::Folder ? info.absoluteFilePath() : info.absolutePath();
    }
    return chosen;
}

std::optional<ChosenMenuItem> choosePopup(const MenuSpec& menu, QPoint globalPos)
{
    if (auto chooser = platform().popupChooser) {
        const OpenQuestion open;
        return chooser->choose(menu, globalPos);
    }
    return std::nullopt;
}

} // namespace fw
