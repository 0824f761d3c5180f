#include "app/ui/data_folder.h"

#include "app/ui/utilities.h"
#include "framework/exceptions.h"
#include "framework/files/file_rights.h"
#include "framework/files/special_folders.h"
#include "framework/platform.h"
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

// Copies a folder into a data folder that does not exist yet; on failure
// the partial copy goes again, so the next launch starts from scratch.
bool migrateFolder(const fw::FolderItem& from, const fw::FolderItem& to, DataFolderOutcome& out)
{
    if (themes::copyFolderTree(from, to))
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

} // namespace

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

DataFolderOutcome prepareDataFolder(const DataFolderPlaces& places)
{
    DataFolderOutcome out;
    const bool newer = isSystem107OrLater(places.osVersionText);
    fw::setOwnerOnlyFolder(newer ? supportChild(places, kUserDomain) : places.olderDataFolder);
    fw::FolderItem data;
    if (newer) {
        const fw::FolderItem machineCopy = supportChild(places, kSystemDomain);
        const fw::FolderItem userFolder = supportChild(places, kUserDomain);
        if (!machineCopy.isNil() && !userFolder.isNil() && machineCopy.exists() && !userFolder.exists()) {
            if (!migrateFolder(machineCopy, userFolder, out))
                return out;
        }
        data = supportChild(places, kUserDomain);
        if (!data.isNil() && !data.exists()) {
            const fw::FolderItem& older = places.olderDataFolder;
            if (!older.isNil() && older.exists() && !migrateFolder(older, data, out))
                return out;
        }
    } else {
        data = places.olderDataFolder;
    }
    out.dataFolder = data;
    out.legacyDataFolder = places.legacyDataFolder;
    out.existed = !data.isNil() && data.exists();
    if (out.existed) {
        out.rightsNotice = narrowRights(data);
        return out;
    }

    if (data.isNil())
        throw fw::NilObjectException("no data folder");
    if (!data.createAsFolder())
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
