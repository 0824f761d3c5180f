#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace fw {

class MenuModel;
class Window;

// Application-menu kinds; on Linux they only set the action's MenuRole.
enum class MenuItemKind { Plain, Quit, Prefs, About };

struct MenuItemSpec {
    QString name;          // unique in the bar; handlers bind to it
    QString text;          // caption; "-" makes a separator
    QString shortcut = {}; // framework form: "Cmd+Q" (Cmd and Ctrl both become Ctrl)
    bool autoEnable = true;
    MenuItemKind kind = MenuItemKind::Plain;
    bool visible = true;
};

// One item of the menu tree: a menu title (it has children), an item or a
// separator. Each item that is not a title owns one QAction, which is added
// to every top-level fw::Window so its shortcut works in windows without a
// menu bar and in modal windows.
class MenuItem {
public:
    MenuItem(MenuModel* model, MenuItem* parent, const MenuItemSpec& desc);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& name() const { return name_; }
    const QString& text() const { return text_; }
    void setText(const QString& text);
    const QString& shortcut() const { return shortcut_; }
    void setShortcut(const QString& shortcut);
    bool autoEnable() const { return autoEnable_; }
    void setAutoEnable(bool on) { autoEnable_ = on; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    void enable() { setEnabled(true); }
    bool visible() const { return visible_; }
    void setVisible(bool on);
    MenuItemKind kind() const { return kind_; }
    bool isSeparator() const { return text_ == QLatin1String("-"); }

    // Takes the item (a whole menu, for a title) off every view, with its
    // shortcuts; it stays findable by name.
    void close();
    // This item or a menu holding it was closed.
    bool isClosed() const;

    MenuItem* parent() const { return parent_; }
    int count() const { return int(children_.size()); }
    MenuItem* item(int i) const;
    // A direct child by name (ignoring case), or null.
    MenuItem* child(const QString& name) const;
    MenuItem& append(const MenuItemSpec& desc);

    // The item's action (null for the bar itself).
    QAction* action() const { return action_; }

private:
    friend class MenuModel;
    void updateAction();

    MenuModel* model_;
    MenuItem* parent_;
    QString name_;
    QString text_;
    QString shortcut_;
    bool autoEnable_;
    bool enabled_ = true;
    bool visible_;
    bool closed_ = false;
    MenuItemKind kind_;
    QAction* action_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The shared menu model: one tree of items by name, seen through every
// window (actions for the shortcuts, QMenuBar views where a window shows a
// bar). The enabling pass (AutoEnable, the focused text control for the
// standard Edit items, the application's EnableMenuItems, then the front
// window's) runs before a menu opens and before a shortcut is matched.
// Triggering an item calls MenuDispatcher::dispatch(name).
class MenuModel : public QObject {
    Q_OBJECT
public:
    MenuModel();
    ~MenuModel() override;

    // The bar itself: its children are the menus.
    MenuItem& bar() { return *root_; }
    // Appends a menu title to the bar.
    MenuItem& addMenu(const MenuItemSpec& desc) { return root_->append(desc); }
    // Any item by name (ignoring case), closed menus and their items
    // included; null when the bar has none.
    MenuItem* find(const QString& name) const;

    // The application's menu bar, whose actions every window gets.
    static void setApplication(MenuModel* model);
    static MenuModel* application();

    // Adds the actions to a window (done for every fw::Window).
    void attachWindow(QWidget* window);
    // A QMenuBar showing the model; it follows later changes.
    QMenuBar* createMenuBarView(QWidget* parent);

    static QKeySequence keySequence(const QString& frameworkShortcut);

    // For the items.
    void structureChanged();
    QList<QWidget*> attachedWindows() const;

    // All live models.
    static QList<MenuModel*> models();

private:
    void rebuildView(QMenuBar* view);
    void fillMenu(QMenu* menu, const MenuItem& item);

    std::unique_ptr<MenuItem> root_;
    QList<QPointer<QMenuBar>> views_;
    QList<QPointer<QWidget>> windows_;
};

// Runs the enabling pass on every menu model.
void runMenuEnablingPass();

// Dispatch of a chosen item: the active modal window, else the active
// window, runs its binding table; when no handler took it, the default
// applies (a Quit item quits; the standard Edit items act on the focused
// text control; others do nothing). Returns whether a handler took it.
class MenuDispatcher {
public:
    static bool dispatch(const QString& itemName);
};

} // namespace fw
