#include "app/ui/menu_bar.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <string>

#include "framework/exceptions.h"

namespace app {

namespace {

using fw::MenuItemKind;
using fw::MenuItemSpec;

struct ItemRow {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool autoEnable;
    MenuItemKind kind;
};

struct MenuRows {
    const char* name;
    const char* caption;
    bool autoEnable;
    std::initializer_list<ItemRow> items;
};

constexpr MenuItemKind Plain = MenuItemKind::Plain;

// The six menus in bar order; captions and shortcuts as the user sees them
// ("Cmd" stands for the Ctrl key here).
// clang-format off
const MenuRows kMenus[] = {
    { "FileMenu", "File", false,
      { { "FileImport", "Import...", "Cmd+I", true, Plain },
        { "FileExport", "Export...", "Cmd+E", true, Plain },
        { "FileOrganizeServices", "Organize Services...", "", true, Plain },
        { "UntitledMenu5", "-", "", true, Plain },
        { "FileQuit", "Quit", "Cmd+Q", true, MenuItemKind::Quit } } },
    { "EditMenu", "Edit", false,
      { { "EditUndo", "Undo", "Cmd+Z", false, Plain },
        { "UntitledMenu3", "-", "", false, Plain },
        { "EditCut", "Cut", "Cmd+X", false, Plain },
        { "EditCopy", "Copy", "Cmd+C", false, Plain },
        { "EditPaste", "Paste", "Cmd+V", false, Plain },
        { "EditClear", "Clear", "", false, Plain },
        { "UntitledMenu2", "-", "", false, Plain },
        { "EditPreferences", "Preferences...", "", true, MenuItemKind::Prefs } } },
    { "SyncMenu", "Sync", true,
      { { "SyncOnlineSync", "Setup Online Sync...", "", true, Plain },
        { "SyncSynchronizeNow", "Do Online Sync Now", "", true, Plain },
        { "SyncAutoDistribution", "Auto-Distribution...", "", true, Plain },
        { "SyncOpenDistributionLog", "Open Distribution Log...", "", true, Plain },
        { "SyncShowMonitorItem", "Show Activity Monitor...", "Cmd+B", true, Plain } } },
    { "BackupMenu", "Backup", true,
      { { "BackupBackupServiceData", "Save Service Data To File...", "", true, Plain },
        { "BackupRestoreServiceData", "Restore From Auto-Backup...", "", true, Plain },
        { "BackupClearAutoBackupFiles", "Clear Auto-Backup Files", "", true, Plain } } },
    { "QNServerMenu", "QNServer", true,
      { { "QNServerSettingsItem", "Connection Settings...", "", true, Plain },
        { "QNServerSyncNowItem", "Sync To Server Now", "", true, Plain },
        { "QNServerShowMonitor", "Show Activity Monitor...", "", true, Plain } } },
    { "HelpMenu", "Help", false,
      { { "HelpNews", "Get Latest News...", "", true, Plain },
        { "HelpUserManual", "Display User Manual...", "Cmd+M", true, Plain },
        { "HelpBasicSetupItem", "Tutorial Video: The Basics...", "", true, Plain },
        { "HelpOnlineTutorialVideos", "Online Tutorial Videos...", "", true, Plain },
        { "HelpWebsite", "Brindlecote website...", "Cmd+L", true, Plain },
        { "HelpEmail", "Email Brindlecote...", "", true, Plain },
        { "HelpSubscribe", "Subscribe To Newsletter...", "", true, Plain },
        { "UntitledMenu0", "-", "", true, Plain },
        { "AppleAbout", "About Quendrel...", "", false, MenuItemKind::About } } },
};
// clang-format on

// Builds one menu: its title appended to the bar, then its items in order,
// each appended to the title found in the bar by name.
void buildMenu(fw::MenuModel& bar, const MenuRows& menu)
{
    bar.addMenu(
        MenuItemSpec { QString::fromLatin1(menu.name), QString::fromLatin1(menu.caption), QString(), menu.autoEnable });
    for (const ItemRow& row : menu.items) {
        MenuItemSpec item { QString::fromLatin1(row.name), QString::fromLatin1(row.caption),
                            QString::fromLatin1(row.shortcut), row.autoEnable, row.kind };
        fw::MenuItem* title = bar.bar().child(QString::fromLatin1(menu.name));
        if (!title)
            throw fw::NilObjectException("menu title missing");
        title->append(item);
    }
}

QPointer<Menu>& global()
{
    static QPointer<Menu> menu;
    return menu;
}

fw::MenuItem* itemOfKind(const char* name, fw::MenuItemKind kind)
{
    fw::MenuItem* item = menuInstance().find(QString::fromLatin1(name));
    if (item && item->kind() != kind)
        throw fw::IllegalCastException(std::string("menu item of another kind: ") + name);
    return item;
}

} // namespace

Menu::Menu()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
}

void Menu::Untitled1()
{
    buildMenu(*this, kMenus[0]);
}
void Menu::Untitled2()
{
    buildMenu(*this, kMenus[1]);
}
void Menu::Untitled3()
{
    buildMenu(*this, kMenus[2]);
}
void Menu::Untitled4()
{
    buildMenu(*this, kMenus[3]);
}
void Menu::Untitled5()
{
    buildMenu(*this, kMenus[4]);
}
void Menu::Untitled6()
{
    buildMenu(*this, kMenus[5]);
}

Menu& menuInstance()
{
    QPointer<Menu>& menu = global();
    if (!menu) {
        // A bar whose building fails part way is not kept.
        auto built = std::make_unique<Menu>();
        built->setParent(qApp);
        menu = built.release();
        fw::MenuModel::setApplication(menu.data());
    }
    return *menu;
}

void releaseMenuInstance()
{
    QPointer<Menu>& menu = global();
    if (fw::MenuModel::application() == menu.data())
        fw::MenuModel::setApplication(nullptr);
    delete menu.data();
    menu = nullptr;
}

fw::MenuItem* AppleAbout()
{
    return itemOfKind("AppleAbout", fw::MenuItemKind::About);
}
fw::MenuItem* QNServerMenu()
{
    return menuInstance().find(QStringLiteral("QNServerMenu"));
}
fw::MenuItem* BackupMenu()
{
    return menuInstance().find(QStringLiteral("BackupMenu"));
}
fw::MenuItem* SyncMenu()
{
    return menuInstance().find(QStringLiteral("SyncMenu"));
}
fw::MenuItem* SyncShowMonitorItem()
{
    return menuInstance().find(QStringLiteral("SyncShowMonitorItem"));
}
fw::MenuItem* FileQuit()
{
    return itemOfKind("FileQuit", fw::MenuItemKind::Quit);
}

void resetMenuInstanceForTesting()
{
    releaseMenuInstance();
}

} // namespace app
