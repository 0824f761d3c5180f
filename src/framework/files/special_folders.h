#pragma once

#include <QString>

#include <memory>

#include "framework/files/folder_item.h"

namespace fw {

// The folders the program finds by role rather than by path.
class SpecialFolders {
public:
    virtual ~SpecialFolders() = default;
    // The per-user data folder: the folder named by QUENDREL_DATA_DIR when it
    // is set and not empty, else $XDG_DATA_HOME/Quendrel (QStandardPaths'
    // application data folder for the application "Quendrel" without an
    // organisation). Its enclosing folders are made when missing, so that
    // creating the folder itself takes one level; the data folder itself is
    // not created here, so the start-up can tell a first launch.
    virtual FolderItem dataFolder() = 0;
    // A name in the program's folder (nil for a name that would leave the
    // folder): see programFolder().
    virtual FolderItem nextToProgram(const QString& name) = 0;
    // The bundled resources: "Resources" in the program's folder.
    virtual FolderItem resources() = 0;
    // The Application Support folder of a domain: none on this system.
    virtual FolderItem applicationSupport(int domain) = 0;
    // The user's preferences (configuration) folder.
    virtual FolderItem preferences() = 0;
    // Where the files the user chooses (imports, exports, backups) start:
    // the XDG documents folder when it exists, else the home folder.
    virtual FolderItem documents() = 0;
};

std::shared_ptr<SpecialFolders> makeSystemSpecialFolders();

// The data folder location rule shared by the production seam and the test
// fake: QUENDREL_DATA_DIR when set and not empty, else `fallback`. The
// enclosing folders are made (owner-only for the ones made here).
FolderItem resolveDataFolder(const QString& fallback);

// The folder that holds the program's own files ("Resources", "Skins",
// "Data", "User_Manual") for an executable in `executableFolder`: that
// folder itself in the build tree, where "Resources" lies beside the
// executable, or "../share/quendrel" in an installed layout (program in
// bin/, its files under share/quendrel/). When neither holds "Resources",
// the executable's folder.
FolderItem programFolder(const QString& executableFolder);

// The installed seam's folders (fw::platform().specialFolders).
SpecialFolders& specialFolders();

} // namespace fw
