#include "store/save_before_leaving.h"

#include <QStringList>

#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "store/data_text_writer.h"
#include "store/store_state.h"

namespace store {

namespace {

struct Words {
    const char* verb;
    const char* leaveButton;
};

Words wordsFor(Leaving how)
{
    switch (how) {
    case Leaving::AccountSwitch: return { "switch accounts", "Switch Without Saving" };
    case Leaving::Quit: break;
    }
    return { "quit", "Quit Without Saving" };
}

} // namespace

bool saveBeforeLeaving(Leaving how, bool mayAsk)
{
    QString why;
    bool saved = false;
    try {
        saved = saveDataFile(&why);
    } catch (...) {
        // Whatever failed, the changes are still only in memory.
        why = QStringLiteral("Your services could not be saved.");
    }
    if (saved)
        return true;
    const auto& box = fw::platform().messageBox;
    if (!mayAsk || !box)
        return false;

    const Words words = wordsFor(how);
    const QString verb = QString::fromLatin1(words.verb);
    const QString& end = state().MessageLineEnd;
    const QString question = why + end + end + QStringLiteral("Go back to keep your changes: free room (remove ")
                             + QStringLiteral("services or shorten long notes) or export your services, then ") + verb
                             + QStringLiteral(" again. Or ") + verb
                             + QStringLiteral(" without saving, and the changes since your last save are lost.");
    fw::beep();
    const QStringList choices { QStringLiteral("Go Back"), QString::fromLatin1(words.leaveButton) };
    return fw::askUser(fw::MessageBoxRequest { question, QString(), choices }) == 1;
}

} // namespace store
