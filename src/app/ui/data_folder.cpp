#include "app/ui/data_folder.h"

#include <cstdio>

#include "app/ui/utilities.h"
#include "framework/exceptions.h"
#include "framework/files/file_rights.h"
#include "framework/files/special_folders.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/system/system_info.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/store_state.h"
#include "themes/folder_tree_copy.h"

namespace app {

namespace t = fw::text;

namespace {

constexpr int kSystemDomain = -32768;
constexpr int kUserDomain = -32763;

fw::FolderItem supportChild(const DataFolderPlaces& places, int domain)
{
    if (!places.applicationSupport)
        return {};
    const fw::FolderItem support = places.applicationSupport(domain);
    return support.isNil() ? fw::FolderItem() : support.child(QString::fromLatin1(kBundleIdentifier));
}

QString copyFailure(const fw::FolderItem& from, const fw::FolderItem& to)
{
    const QString le = store::state().MessageLineEnd;
    return QStringLiteral("The data of an earlier version of Quendrel could not be copied into its data folder.") + le
           + le + QStringLiteral("From: ") + from.path() + le + QStringLiteral("To: ") + to.path() + le + le
           + QStringLiteral("The earlier data has not been changed. Quendrel will quit now; it tries again at its "
                            "next start.");
}

QString lockFileName()
{
    return QString::fromLatin1(fw::FolderLock::kFileName);
}

// A data folder that holds nothing but its lock file is new: the launch
// made it for its lock, or another program starting at the same moment
// did and lost the lock to this one, or a first start was killed before it
// wrote anything there.
bool holdsOnlyItsLock(const fw::FolderItem& data)
{
    if (!data.isDirectory())
        return false;
    const std::vector<fw::FolderItem> entries = data.trueItems();
    return entries.size() == 1 && entries.front().name() == lockFileName();
}

// Copies a folder into a data folder that holds nothing yet but its lock;
// on failure the partial copy goes again, so the next launch starts from
// scratch. The older folder's lock file stays behind: copied, it would
// replace the one held, and a second program would find the folder free.
bool migrateFolder(const fw::FolderItem& from, const fw::FolderItem& to, DataFolderOutcome& out)
{
    if (themes::copyFolderTree(from, to, { lockFileName() }))
        return true;
    deleteFolderTree(to);
    out.failure = copyFailure(from, to);
    return false;
}

// The data folder holds every service's name and address in the activity
// log and the user's encrypted data: a folder that lets others in is made
// the user's own.
QString narrowRights(const fw::FolderItem& data)
{
    switch (fw::narrowFolderToOwnerOnly(data)) {
    case fw::FolderNarrowing::AlreadyOwnerOnly: return QString();
    case fw::FolderNarrowing::Narrowed:
        return QStringLiteral("The data folder ") + data.path()
               + QStringLiteral(" could be read by other users of this computer; it is now yours only.");
    case fw::FolderNarrowing::Failed:
        return QStringLiteral("The data folder ") + data.path()
               + QStringLiteral(" can be read by other users of this computer and could not be made yours only.");
    }
    return QString();
}

// A refused start is told in a box and on the error output, for a start
// from a terminal.
int tell(const QString& text, const QStringList& buttons = {})
{
    QString plain = text;
    std::fprintf(stderr, "Quendrel: %s\n", plain.replace(QChar(13), QChar(10)).toLocal8Bit().constData());
    fw::beep();
    const auto& box = fw::platform().messageBox;
    return box ? box->show(fw::MessageBoxRequest { text, QString(), buttons }) : -1;
}

} // namespace

bool mayRunOnDataFolder(const fw::FolderLock& lock)
{
    const QString le = store::state().MessageLineEnd.isEmpty() ? QString(QChar(13)) : store::state().MessageLineEnd;
    const QString folder = fw::FolderItem(lock.path()).parent().path();
    using State = fw::FolderLock::State;
    switch (lock.state()) {
    case State::Held:
    case State::NotWritable: return true;
    case State::HeldByAnother: {
        const QString who = lock.holder().isEmpty() ? QString() : QStringLiteral(" (") + lock.holder() + u')';
        tell(QStringLiteral("Quendrel is already running on its data folder") + who
             + QStringLiteral(", perhaps in another session of yours or on another computer:") + le + le + folder + le
             + le
             + QStringLiteral("Two copies on one data folder would each write over the other's changes, so this "
                              "copy quits now and has changed nothing. Use the copy that runs, or quit it and start "
                              "Quendrel again."));
        return false;
    }
    case State::Unsupported:
        return tell(QStringLiteral("Quendrel cannot lock its data folder, as its file system does not support locks (")
                        + lock.reason()
                        + QStringLiteral("; a network folder whose lock service is not running does this):") + le + le
                        + folder + le + le
                        + QStringLiteral("So Quendrel cannot tell whether another copy of it, in another session or "
                                         "on another computer, uses this folder. Two copies on one data folder would "
                                         "each write over the other's changes.")
                        + le + le
                        + QStringLiteral("Start it anyway only if you are sure that no other copy uses this folder."),
                    { QStringLiteral("Quit"), QStringLiteral("Start Anyway") })
               == 1;
    case State::Unlocked:
    case State::Failed:
        tell(QStringLiteral("Quendrel cannot lock its data folder: ") + lock.reason() + u'.' + le + le
             + QStringLiteral("Without its lock Quendrel cannot make sure that no other copy of it uses the folder, "
                              "so it quits now and has changed nothing. If that file is not Quendrel's lock, move it "
                              "away and start Quendrel again."));
        return false;
    }
    return false;
}

bool isSystem107OrLater(const QString& osVersionText)
{
    const long p = t::inStr(osVersionText, u"10.");
    return fw::val(t::mid(osVersionText, p + 3)) >= 7;
}

DataFolderPlaces productionDataFolderPlaces()
{
    DataFolderPlaces places;
    const auto& info = fw::platform().systemInfo;
    places.osVersionText = info ? info->osVersionString() : QString();
    places.applicationSupport = [](int domain) { return fw::specialFolders().applicationSupport(domain); };
    places.olderDataFolder = fw::specialFolders().dataFolder();
    return places;
}

fw::FolderItem chosenDataFolder(const DataFolderPlaces& places)
{
    return isSystem107OrLater(places.osVersionText) ? supportChild(places, kUserDomain) : places.olderDataFolder;
}

DataFolderLockOutcome lockDataFolder(const DataFolderPlaces& places)
{
    DataFolderLockOutcome out;
    out.dataFolder = chosenDataFolder(places);
    if (out.dataFolder.isNil())
        return out;
    fw::setOwnerOnlyFolder(out.dataFolder);
    if (!out.dataFolder.exists()) {
        // Another program starting at the same moment may make it first;
        // then this one did not.
        out.made = out.dataFolder.createAsFolder();
        if (!out.dataFolder.isDirectory())
            return out;
    }
    out.lock = std::make_unique<fw::FolderLock>(out.dataFolder.path());
    out.lock->tryLock();
    return out;
}

DataFolderOutcome prepareDataFolder(const DataFolderPlaces& places)
{
    DataFolderOutcome out;
    const bool newer = isSystem107OrLater(places.osVersionText);
    const fw::FolderItem data = chosenDataFolder(places);
    fw::setOwnerOnlyFolder(data);
    bool missing = data.isNil() || !data.exists() || holdsOnlyItsLock(data);
    if (newer) {
        const fw::FolderItem machineCopy = supportChild(places, kSystemDomain);
        if (!machineCopy.isNil() && !data.isNil() && machineCopy.exists() && missing) {
            if (!migrateFolder(machineCopy, data, out))
                return out;
            missing = false;
        }
        if (!data.isNil() && missing) {
            const fw::FolderItem& older = places.olderDataFolder;
            if (!older.isNil() && older.exists()) {
                if (!migrateFolder(older, data, out))
                    return out;
                missing = false;
            }
        }
    }
    out.dataFolder = data;
    out.legacyDataFolder = places.legacyDataFolder;
    out.existed = !missing;
    if (out.existed) {
        out.rightsNotice = narrowRights(data);
        return out;
    }

    if (data.isNil())
        throw fw::NilObjectException("no data folder");
    if (!data.isDirectory() && !data.createAsFolder())
        throw fw::RuntimeException("the data folder could not be created: " + data.path().toStdString());
    const fw::FolderItem& legacy = out.legacyDataFolder;
    if (!legacy.isNil() && legacy.exists()) {
        const fw::FolderItem from = legacy.child(QStringLiteral("Prefs.txt"));
        const fw::FolderItem to = data.child(QStringLiteral("Prefs.txt"));
        if (from.exists() && !to.isNil()) {
            if (!from.copyFileTo(to)) {
                deleteFolderTree(data);
                out.failure = copyFailure(from, to);
                return out;
            }
            // The copied file is the user's data: read it at this launch.
            out.existed = true;
        }
    }
    return out;
}

} // namespace app
