#include "store/data_folder_files.h"

#include "framework/files/atomic_replace.h"

namespace store {

bool isSavedDataFolderFile(const QString& name)
{
    return name == QLatin1String("Prefs.txt") || name == QLatin1String("QNServer.txt")
           || (name.startsWith(QLatin1String("Prefs-")) && name.endsWith(QLatin1String(".txt")));
}

void removeStaleSaveTemporaries(const fw::FolderItem& dataFolder)
{
    fw::removeSaveTemporaries(dataFolder, isSavedDataFolderFile);
    // Every file the program writes into the backup folder (backups, files
    // set aside, copies before an import) goes through a marked temporary,
    // so every marked name there is a killed copy's. A folder that is a link
    // leads to a place of the user's choosing, which is never cleaned.
    if (dataFolder.isNil())
        return;
    const fw::FolderItem backups = dataFolder.child(QStringLiteral("Backups"));
    if (backups.isDirectory() && !backups.isSymLink())
        fw::removeSaveTemporaries(backups, [](const QString&) { return true; });
}

} // namespace store
