#include "store/unreadable_data_file.h"

#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/error_reporter.h"
#include "store/store_state.h"

namespace store {

namespace {

QString dateText(const fw::Date& d)
{
    return fw::format(d.year(), u"0000") + u'-' + fw::format(d.month(), u"00") + u'-' + fw::format(d.day(), u"00")
           + u' ' + fw::format(d.hour(), u"00") + u'-' + fw::format(d.minute(), u"00") + u'-'
           + fw::format(d.second(), u"00");
}

// A name in the folder that nothing holds yet.
fw::FolderItem freeName(const fw::FolderItem& folder, const QString& base, const QString& ext)
{
    fw::FolderItem item = folder.child(base + ext);
    for (int n = 2; item.exists(); ++n)
        item = folder.child(base + u' ' + QString::number(n) + ext);
    return item;
}

// Beeps and asks; only the "Start New Account" button says yes (the box
// closed without a button, or no box at all, says no).
bool askStartNewAccount(const QString& question)
{
    fw::beep();
    const auto& box = fw::platform().messageBox;
    if (!box)
        return false;
    const QStringList answers { QString::fromLatin1(kQuitAnswer), QString::fromLatin1(kStartNewAccountAnswer) };
    return fw::askUser(fw::MessageBoxRequest { question, QString(), answers }) == 1;
}

UnreadableDataFile setAside(const fw::FolderItem& dataFile, bool noText, fw::FolderItem* keptAs)
{
    if (!noText || dataFile.isNil() || !dataFile.exists() || dataFile.isDirectory() || dataFile.length() == 0)
        return UnreadableDataFile::NotApplicable;

    const QString lineEnd = state().MessageLineEnd;
    const QString headline =
        QStringLiteral("The data file \"") + dataFile.name() + QStringLiteral("\" could not be read.");

    QString name = dataFile.name();
    QString ext;
    if (name.size() > 4 && name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        ext = name.right(4);
        name.chop(4);
    }
    const fw::FolderItem backups = dataFile.parent().child(QStringLiteral("Backups"));
    if (!backups.isNil() && !backups.exists())
        backups.createAsFolder();
    fw::FolderItem target;
    if (!backups.isNil() && backups.isDirectory())
        target = freeName(backups, name + QStringLiteral(" unreadable ") + dateText(fw::now()),
                          ext.isEmpty() ? QStringLiteral(".txt") : ext);

    // A move whose flush the disk did not confirm has moved the file all
    // the same; a power loss brings it back whole at its old place at most.
    bool moved = false;
    if (target.isNil() || (!dataFile.moveTo(target, &moved) && !moved) || !target.exists() || dataFile.exists()) {
        reportError(headline + lineEnd + lineEnd
                    + QStringLiteral("It could not be moved aside, so it has been left as it is "
                                     "and nothing will be written over it."));
        return UnreadableDataFile::CouldNotSetAside;
    }
    if (keptAs)
        *keptAs = target;
    const QString question = headline + lineEnd + lineEnd + QStringLiteral("It has been kept unchanged as \"")
                             + target.name() + QStringLiteral("\" in the Backups folder.") + lineEnd + lineEnd
                             + QStringLiteral("Start with a new, empty account, or quit?");
    return askStartNewAccount(question) ? UnreadableDataFile::SetAside : UnreadableDataFile::SetAsideAndQuit;
}

} // namespace

UnreadableDataFile setAsideUnreadableDataFile(const fw::FolderItem& dataFile, const QString& text,
                                              fw::FolderItem* keptAs)
{
    return setAside(dataFile, text.isEmpty(), keptAs);
}

UnreadableDataFile setAsideUnreadableDataFile(const fw::FolderItem& dataFile, const QByteArray& text,
                                              fw::FolderItem* keptAs)
{
    // A text is empty exactly when its bytes are.
    return setAside(dataFile, text.isEmpty(), keptAs);
}

} // namespace store
