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
}

} // namespace store
