#include "framework/files/special_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "framework/exceptions.h"
#include "framework/platform.h"

namespace fw {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// mkpath, with each folder it makes owner-only.
void makePath(const FolderItem& folder)
{
    if (folder.isNil() || folder.exists())
        return;
    makePath(folder.parent());
    QDir().mkdir(folder.path(), kOwnerOnly);
}

class SystemSpecialFolders : public SpecialFolders {
public:
    FolderItem dataFolder() override
    {
        // The generic data folder plus the application's name is what
        // AppDataLocation gives for "Quendrel" without an organisation,
        // whatever names the application object carries.
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return resolveDataFolder(base.isEmpty() ? QString() : base + QStringLiteral("/Quendrel"));
    }
    FolderItem nextToProgram(const QString& name) override { return home().child(name); }
    FolderItem resources() override { return nextToProgram(QStringLiteral("Resources")); }
    FolderItem home()
    {
        if (home_.isNil())
            home_ = programFolder(QCoreApplication::applicationDirPath());
        return home_;
    }
    FolderItem applicationSupport(int /*domain*/) override { return FolderItem(); }
    FolderItem preferences() override
    {
        return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    FolderItem documents() override
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!documents.isEmpty() && QFileInfo(documents).isDir())
            return FolderItem(documents);
        return FolderItem(QDir::homePath());
    }

private:
    FolderItem home_;
};

} // namespace

FolderItem resolveDataFolder(const QString& fallback)
{
    const QString named = qEnvironmentVariable("QUENDREL_DATA_DIR");
    const FolderItem folder(named.isEmpty() ? fallback : named);
    makePath(folder.parent());
    return folder;
}

FolderItem programFolder(const QString& executableFolder)
{
    const FolderItem beside(executableFolder);
    if (beside.child(QStringLiteral("Resources")).isDirectory())
        return beside;
    const FolderItem installed(QDir::cleanPath(executableFolder + QStringLiteral("/../share/quendrel")));
    if (installed.child(QStringLiteral("Resources")).isDirectory())
        return installed;
    return beside;
}

std::shared_ptr<SpecialFolders> makeSystemSpecialFolders()
{
    return std::make_shared<SystemSpecialFolders>();
}

SpecialFolders& specialFolders()
{
    if (!platform().specialFolders)
        throw NilObjectException("no special folders installed");
    return *platform().specialFolders;
}

} // namespace fw
