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

// What the user can do about the cause.
QString remedyFor(SaveCause cause)
{
    switch (cause) {
    case SaveCause::ReadOnly:
        return QStringLiteral("make the data folder writable again, or export your services to another disk");
    case SaveCause::DiskFull: return QStringLiteral("free room on the disk, or export your services to another disk");
    case SaveCause::PastTheLimit:
        return QStringLiteral("free room (remove services or shorten long notes), or export your services");
    case SaveCause::FileSizeLimit:
        return QStringLiteral("the system limits the size of the files this program may write (a file-size "
                              "limit, as \"ulimit -f\" sets); raise the limit, or remove services or shorten long "
                              "notes");
    case SaveCause::NotConfirmed:
    case SaveCause::Other: break;
    }
    return QStringLiteral("mend what kept the file from being saved, or export your services");
}

// What to do about the cause, then what leaving without saving costs: one
// sentence each. Only a save that the disk did not confirm has its changes
// in the file already.
QString adviceFor(SaveCause cause, const QString& verb)
{
    if (cause == SaveCause::NotConfirmed)
        return QStringLiteral("Go back to keep your changes safe: once the disk works again, ") + verb
               + QStringLiteral(" again and the save is tried once more. Or ") + verb
               + QStringLiteral(" without trying again: the data file holds your changes, unless a power loss "
                                "undoes what the disk did not confirm.");
    return QStringLiteral("Go back to keep your changes: ") + remedyFor(cause) + QStringLiteral(", then ") + verb
           + QStringLiteral(" again. Or ") + verb
           + QStringLiteral(" without saving, and the changes since your last save are lost.");
}

} // namespace

bool saveBeforeLeaving(Leaving how, bool mayAsk)
{
    SaveFailure failure;
    bool saved = false;
    try {
        saved = saveDataFile(&failure);
    } catch (...) {
        // Whatever failed, the changes are still only in memory.
        failure = SaveFailure();
        failure.headline = QStringLiteral("Your services could not be saved.");
    }
    if (saved)
        return true;
    const auto& box = fw::platform().messageBox;
    if (!mayAsk || !box)
        return false;

    const Words words = wordsFor(how);
    const QString verb = QString::fromLatin1(words.verb);
    const QString& end = state().MessageLineEnd;
    const QString question = failure.forMessage() + end + end + adviceFor(failure.cause, verb);
    fw::beep();
    const QStringList choices { QStringLiteral("Go Back"), QString::fromLatin1(words.leaveButton) };
    return fw::askUser(fw::MessageBoxRequest { question, QString(), choices }) == 1;
}

} // namespace store
