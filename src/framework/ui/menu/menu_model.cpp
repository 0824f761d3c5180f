/*
 * A menu tree is kept as the single source for both keyboard shortcuts and visible menu bars. Each
 * item below the root holds one QAction, which is added to the attached windows and also placed in
 * the menus of the bar views when it is a leaf, so one state change shows everywhere. Structural
 * changes rebuild the views from the tree. Before a menu opens or a command key is matched, the
 * enabling pass recomputes the leaf states; a triggered action then goes by name to a window's
 * handler and, failing that, to a built-in default. An application-wide event filter ties the pass
 * to key presses and decides whether the focused field or the menu gets the key.
 */
#include "framework/ui/menu/menu_model.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "framework/text/display_text.h"
#include "framework/ui/application.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

// The MenuModel constructor calls this, so the list is complete before any model is and, for a
// model with static lifetime, is destroyed after it.
QList<MenuModel*>& liveModels()
{
    static QList<MenuModel*> models;
    return models;
}

// QPointer turns null when the model is destroyed, so application() then gives null instead of a
// dangling pointer.
QPointer<MenuModel>& applicationModel()
{
    static QPointer<MenuModel> model;
    return model;
}

// Whether the menu bar takes the key from the focused field: a key that an
// item of the bar names, in the window that has the focus, other than the
// editing keys fields own (Copy, Cut, Paste, Select All, Undo and Redo),
// where the item does something (the window in front handles it, or it is
// Quit). Qt lets a field claim a key before shortcuts are matched (its line
// editing binds Ctrl+E to the line's end, Ctrl+K, Ctrl+U and more); where
// the item would do nothing, the field keeps that binding.
bool menuTakesKey(const QKeyEvent& key);

// The window a chosen item goes to: the modal window, else the active one,
// else the frontmost.
Window* menuTarget();

// At the first ShortcutOverride of each key press: runs the enabling pass,
// so a shortcut is matched against states the program just set; then, for a
// key the menu bar takes, keeps the override from the focused field and
// its parents, so the shortcut fires instead of the field's binding.
class ShortcutEnabler : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(e);
            // Plain typing matches no menu shortcut; only keys that could
            // run the pass (and so the EnableMenuItems events).
            const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
            // Ctrl+E has a modifier and F5 has no text, so both go on to the pass; "a" or Shift+A
            // has printable text and no command modifier, so it stops here.
            const bool types = !key->text().isEmpty() && key->text()[0].isPrint();
            if (!command && types)
                break;
            // The override goes to the field, then to each parent up to the
            // window: one pass and one decision for all of them.
            if (!passDone_ || key->timestamp() != lastTimestamp_ || key->key() != lastKey_) {
                // Timestamp and key together identify one press, so the repeats of the override
                // sent to parent widgets reuse the stored decision.
                passDone_ = true;
                lastTimestamp_ = key->timestamp();
                lastKey_ = key->key();
                runMenuEnablingPass();
                // Must follow the pass, because menuTakesKey() reads the enabled state that the
                // pass has just set on the actions.
                menuTakes_ = menuTakesKey(*key);
            }
            if (menuTakes_) {
                // Both steps are needed: returning true keeps the field from seeing the override,
                // and leaving the event ignored tells Qt that nobody claimed the key, so it goes
                // on to match shortcuts.
                e->ignore();
                return true;
            }
            break;
        }
        // The press has moved past its override stage, so the next override starts a new pass,
        // even for an auto-repeated key. The event itself is still delivered.
        case QEvent::KeyPress:
        case QEvent::KeyRelease: passDone_ = false; break;
        default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool passDone_ = false;
    bool menuTakes_ = false;
    quint64 lastTimestamp_ = 0;
    int lastKey_ = 0;
};

// Installs one filter for the whole process. Without a QApplication it does nothing and leaves the
// pointer null, so the constructor of a later model tries again.
void installShortcutEnabler()
{
    static ShortcutEnabler* enabler = nullptr;
    if (!enabler && qApp) {
        enabler = new ShortcutEnabler;
        enabler->setParent(qApp);
        qApp->installEventFilter(enabler);
    }
}

// The standard Edit items, which the focused text control serves.
enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear };

EditCommand editCommand(const QString& name)
{
    if (name.compare(QLatin1String("EditUndo"), Qt::CaseInsensitive) == 0)
        return EditCommand::Undo;
    if (name.compare(QLatin1String("EditCut"), Qt::CaseInsensitive) == 0)
        return EditCommand::Cut;
    if (name.compare(QLatin1String("EditCopy"), Qt::CaseInsensitive) == 0)
        return EditCommand::Copy;
    if (name.compare(QLatin1String("EditPaste"), Qt::CaseInsensitive) == 0)
        return EditCommand::Paste;
    if (name.compare(QLatin1String("EditClear"), Qt::CaseInsensitive) == 0)
        return EditCommand::Clear;
    return EditCommand::None;
}

QLineEdit* focusedLineEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return line;
    // An editable combo box holds the focus on behalf of its line edit, so the focus widget is the
    // combo. One that is not editable has no line edit and gives null.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    return nullptr;
}

// Whether the focused text control can do the command; runs it when `run`.
bool editOnFocus(EditCommand command, bool run)
{
    // With `run` set, the command is executed without checking whether it applies; the conditions
    // only shape the result. Callers therefore ask with `run` false first, as dispatch() does.
    if (QLineEdit* line = focusedLineEdit()) {
        // A field that masks its text, such as a password field, must not put it on the clipboard,
        // so Cut and Copy need the normal echo mode. Clear does not, since it copies nothing.
        const bool plain = line->echoMode() == QLineEdit::Normal;
        const bool editable = !line->isReadOnly();
        const bool selection = line->hasSelectedText();
        switch (command) {
        case EditCommand::Undo:
            if (run)
                line->undo();
            return editable && line->isUndoAvailable();
        case EditCommand::Cut:
            if (run)
                line->cut();
            return editable && plain && selection;
        case EditCommand::Copy:
            if (run)
                line->copy();
            return plain && selection;
        case EditCommand::Paste:
            if (run)
                line->paste();
            // The clipboard is not consulted: Paste counts as available in any editable field,
            // even when there is nothing to paste.
            return editable;
        case EditCommand::Clear:
            // del() without a selection would delete the character after the cursor; the selection
            // required by the result is what keeps dispatch() from getting there.
            if (run)
                line->del();
            return editable && selection;
        case EditCommand::None: return false;
        }
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) {
        const bool editable = !area->isReadOnly();
        const bool selection = area->textCursor().hasSelection();
        switch (command) {
        case EditCommand::Undo:
            if (run)
                area->undo();
            return editable && area->document()->isUndoAvailable();
        case EditCommand::Cut:
            if (run)
                area->cut();
            return editable && selection;
        case EditCommand::Copy:
            if (run)
                area->copy();
            return selection;
        case EditCommand::Paste:
            if (run)
                area->paste();
            return editable;
        case EditCommand::Clear:
            if (run)
                area->textCursor().removeSelectedText();
            return editable && selection;
        case EditCommand::None: return false;
        }
    }
    // Reached when nothing has the focus or the focused widget is neither kind of text control;
    // the Edit items then depend on their own autoEnable and the handlers.
    return false;
}

QAction::MenuRole roleFor(MenuItemKind kind)
{
    switch (kind) {
    case MenuItemKind::Quit: return QAction::QuitRole;
    case MenuItemKind::Prefs: return QAction::PreferencesRole;
    case MenuItemKind::About: return QAction::AboutRole;
    case MenuItemKind::Plain: break;
    }
    // NoRole also stops Qt from guessing a role from the caption, which its default role does.
    return QAction::NoRole;
}

// Visits the item itself first, then its descendants in order. There is no early exit, so searches
// keep the first match with a flag, and callers that start at the bar must allow for its null
// parent and null action.
void forEachItem(MenuItem& item, const std::function<void(MenuItem&)>& fn)
{
    fn(item);
    for (int i = 0; i < item.count(); ++i)
        forEachItem(*item.item(i), fn);
}

bool menuTakesKey(const QKeyEvent& key)
{
    static const QKeySequence::StandardKey kFieldKeys[] = { QKeySequence::Copy,  QKeySequence::Cut,
                                                            QKeySequence::Paste, QKeySequence::SelectAll,
                                                            QKeySequence::Undo,  QKeySequence::Redo };
    for (QKeySequence::StandardKey owned : kFieldKeys)
        if (key.matches(owned))
            return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // The actions have window-wide shortcuts, so one can fire only if it was added to the window
    // holding the focus. A window that was never attached leaves the key to its field.
    const QList<QAction*> shortcuts = focus->window()->actions();
    Window* target = menuTarget();
    // The keypad flag is dropped because shortcuts are written without it: Ctrl with the keypad's
    // 5 compares equal to Ctrl+5.
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    bool takes = false;
    for (MenuModel* model : MenuModel::models()) {
        forEachItem(model->bar(), [&](MenuItem& item) {
            QAction* action = item.action();
            if (!takes && action && action->isEnabled() && action->isVisible() && action->shortcut() == pressed
                && shortcuts.contains(action))
                takes = item.kind() == MenuItemKind::Quit
                        || (target && !target->isClosed() && target->hasMenuHandler(item.name()));
        });
    }
    return takes;
}

// A modal or active widget that is not a fw::Window fails the cast and falls through to the next
// choice. The result can still be null.
Window* menuTarget()
{
    Window* target = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (!target)
        target = qobject_cast<Window*>(QApplication::activeWindow());
    if (!target)
        target = WindowRegistry::front();
    return target;
}

} // namespace

// --- MenuItem ---

MenuItem::MenuItem(MenuModel* model, MenuItem* parent, const MenuItemSpec& desc)
    : model_(model)
    , parent_(parent)
    , name_(desc.name)
    , text_(desc.text)
    , shortcut_(desc.shortcut)
    , autoEnable_(desc.autoEnable)
    , enabled_(desc.autoEnable)
    , visible_(desc.visible)
    , kind_(desc.kind)
{
    if (!parent_)
        return; // the bar
    action_ = new QAction(model_);
    action_->setObjectName(name_);
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setMenuRole(roleFor(kind_));
    // The lambda holds a copy of the name and no pointer to the item; dispatch() looks the item up
    // again when the action fires.
    QObject::connect(action_, &QAction::triggered, model_, [name = name_] { MenuDispatcher::dispatch(name); });
    updateAction();
}

MenuItem::~MenuItem()
{
    // The action is also a QObject child of the model; deleting it here detaches it from the model
    // and from each window it was added to. For the bar it is null.
    delete action_;
}

void MenuItem::updateAction()
{
    if (!action_)
        return;
    action_->setSeparator(isSeparator());
    // A separator with a caption draws it in some styles: the "-" that
    // marks one is not its text.
    action_->setText(isSeparator() ? QString() : escapeMnemonics(text_));
    // Titles and separators give up their key sequence, but shortcut_ keeps the text, so a
    // separator given a real caption gets its shortcut back.
    action_->setShortcut(isSeparator() || count() > 0 ? QKeySequence() : MenuModel::keySequence(shortcut_));
    action_->setEnabled(enabled_);
    action_->setVisible(visible_ && !isClosed());
}

void MenuItem::setText(const QString& text)
{
    // Compared before text_ is overwritten, because isSeparator() reads text_.
    const bool separatorChanged = (text == QLatin1String("-")) != isSeparator();
    text_ = text;
    updateAction();
    // Views show a leaf through its QAction, which already has the new caption. A title's caption
    // was copied into a QMenu, so it needs a rebuild.
    if (separatorChanged || count() > 0)
        model_->structureChanged();
}

void MenuItem::setShortcut(const QString& shortcut)
{
    shortcut_ = shortcut;
    updateAction();
}

// Changes only the state and the action, without a rebuild. The enabling pass calls this from a
// menu's aboutToShow, and a rebuild there would delete the menu that is opening.
void MenuItem::setEnabled(bool on)
{
    enabled_ = on;
    if (action_)
        action_->setEnabled(on);
}

void MenuItem::setVisible(bool on)
{
    if (visible_ == on)
        return;
    visible_ = on;
    // Descendants are updated too, since their actions sit on the windows independently of the
    // title.
    forEachItem(*this, [](MenuItem& item) { item.updateAction(); });
    model_->structureChanged();
}

void MenuItem::close()
{
    // The bar itself cannot be closed, and closing twice does nothing. Closing is final: closed_
    // is never reset.
    if (closed_ || !parent_)
        return;
    closed_ = true;
    // Hidden actions do not fire their shortcuts.
    forEachItem(*this, [](MenuItem& item) { item.updateAction(); });
    model_->structureChanged();
}

bool MenuItem::isClosed() const
{
    // Only the closed item carries the flag; walking up the parents makes everything below it
    // count as closed.
    for (const MenuItem* i = this; i; i = i->parent_)
        if (i->closed_)
            return true;
    return false;
}

MenuItem* MenuItem::item(int i) const
{
    return i >= 0 && i < count() ? children_[size_t(i)].get() : nullptr;
}

MenuItem* MenuItem::child(const QString& name) const
{
    for (const auto& c : children_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

MenuItem& MenuItem::append(const MenuItemSpec& desc)
{
    children_.push_back(std::make_unique<MenuItem>(model_, this, desc));
    // The reference stays valid when the vector grows, because the children are held by pointer.
    MenuItem& added = *children_.back();
    // A title that gets items no longer carries a shortcut of its own.
    updateAction();
    // Windows attached earlier need the new action now; those attached later get the whole tree in
    // attachWindow().
    for (QWidget* w : model_->attachedWindows())
        w->addAction(added.action_);
    model_->structureChanged();
    return added;
}

// --- MenuModel ---

MenuModel::MenuModel()
    : root_(std::make_unique<MenuItem>(this, nullptr, MenuItemSpec { QStringLiteral("MenuBar"), QString() }))
{
    liveModels().append(this);
    installShortcutEnabler();
}

MenuModel::~MenuModel()
{
    // Leaves the live list first, so no pass or dispatch reaches a model being taken down. Views
    // already destroyed with their parent are null here, and deleting null is harmless. The items
    // go last and delete their actions before the QObject base would delete them as its children.
    liveModels().removeAll(this);
    for (const auto& view : views_)
        delete view.data();
    root_.reset();
}

QList<MenuModel*> MenuModel::models()
{
    return liveModels();
}

MenuItem* MenuModel::find(const QString& name) const
{
    MenuItem* found = nullptr;
    // The bar is left out by the parent test. If a name occurs twice, the first in tree order
    // wins.
    forEachItem(*root_, [&](MenuItem& item) {
        if (!found && item.parent() && item.name().compare(name, Qt::CaseInsensitive) == 0)
            found = &item;
    });
    return found;
}

void MenuModel::setApplication(MenuModel* model)
{
    applicationModel() = model;
    // Covers windows that already exist; passing null just clears the application model.
    if (model)
        for (Window* w : WindowRegistry::windows())
            model->attachWindow(w);
}

MenuModel* MenuModel::application()
{
    return applicationModel().data();
}

QList<QWidget*> MenuModel::attachedWindows() const
{
    QList<QWidget*> list;
    for (const auto& w : windows_)
        if (w)
            list.append(w.data());
    return list;
}

void MenuModel::attachWindow(QWidget* window)
{
    if (!window)
        return;
    // Attaching is idempotent: a window already on the list is left alone.
    for (const auto& w : windows_)
        if (w.data() == window)
            return;
    windows_.append(QPointer<QWidget>(window));
    forEachItem(*root_, [window](MenuItem& item) {
        if (item.action())
            window->addAction(item.action());
    });
}

QKeySequence MenuModel::keySequence(const QString& frameworkShortcut)
{
    // Empty or blank text means no shortcut. Otherwise each part is mapped on its own:
    // "Command+Option+K" becomes "Ctrl+Alt+K", and unknown parts pass through unchanged.
    if (frameworkShortcut.trimmed().isEmpty())
        return QKeySequence();
    QStringList parts = frameworkShortcut.split(QLatin1Char('+'));
    QStringList mapped;
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty() && i == parts.size() - 1) {
            mapped.append(QStringLiteral("+")); // "Cmd++"
            continue;
        }
        if (part.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0
            || part.compare(QLatin1String("Command"), Qt::CaseInsensitive) == 0
            || part.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0
            || part.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
            mapped.append(QStringLiteral("Ctrl"));
        else if (part.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0
                 || part.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            mapped.append(QStringLiteral("Alt"));
        else if (part.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            mapped.append(QStringLiteral("Shift"));
        else
            mapped.append(part);
    }
    // Parse the portable form, which is always English.
    return QKeySequence::fromString(mapped.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QMenuBar* MenuModel::createMenuBarView(QWidget* parent)
{
    auto* view = new QMenuBar(parent);
    // Keeps the bar drawn inside its parent widget instead of handing it to the desktop's global
    // menu bar.
    view->setNativeMenuBar(false);
    views_.append(QPointer<QMenuBar>(view));
    rebuildView(view);
    return view;
}

void MenuModel::structureChanged()
{
    // Views destroyed with their windows have become null pointers, which compare equal to this
    // empty one. They must go before the loop, since rebuildView() dereferences its argument.
    views_.removeAll(QPointer<QMenuBar>());
    for (const auto& view : views_)
        rebuildView(view.data());
}

void MenuModel::fillMenu(QMenu* menu, const MenuItem& item)
{
    for (int i = 0; i < item.count(); ++i) {
        MenuItem* c = item.item(i);
        if (c->isClosed() || !c->visible())
            continue;
        if (c->count() > 0) {
            // Each view gets its own QMenu for a submenu, while leaf actions are shared between
            // views, so enabling one updates them all.
            QMenu* sub = menu->addMenu(escapeMnemonics(c->text()));
            QObject::connect(sub, &QMenu::aboutToShow, [] { runMenuEnablingPass(); });
            fillMenu(sub, *c);
        } else {
            menu->addAction(c->action());
        }
    }
}

void MenuModel::rebuildView(QMenuBar* view)
{
    // The menus are the view's own; the actions stay the model's.
    const auto old = view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    // clear() only takes the titles off the bar; the old menus stay its children and would pile
    // up, hence the list gathered beforehand and deleted next. Submenus go with their parent
    // menus, and the shared actions survive because the model is their parent.
    view->clear();
    qDeleteAll(old);
    for (int i = 0; i < root_->count(); ++i) {
        MenuItem* title = root_->item(i);
        if (title->isClosed() || !title->visible())
            continue;
        QMenu* menu = view->addMenu(escapeMnemonics(title->text()));
        QObject::connect(menu, &QMenu::aboutToShow, [] { runMenuEnablingPass(); });
        fillMenu(menu, *title);
    }
}

// --- enabling and dispatch ---

void runMenuEnablingPass()
{
    for (MenuModel* model : MenuModel::models()) {
        forEachItem(model->bar(), [](MenuItem& item) {
            if (!item.parent() || item.count() > 0 || item.isSeparator())
                return;
            // Each pass starts again from autoEnable and discards the earlier state. An item with
            // autoEnable off ends up disabled unless the focused text control or an
            // EnableMenuItems handler turns it on in this pass.
            bool on = item.autoEnable();
            const EditCommand edit = editCommand(item.name());
            // The focus can only add: "EditCopy" with autoEnable off becomes enabled while a
            // normal field has a selection, but with autoEnable on it stays enabled without one.
            if (edit != EditCommand::None)
                on = on || editOnFocus(edit, false);
            item.setEnabled(on);
        });
    }
    // Handlers run after the defaults are set, or the loop would overwrite their choices. The
    // front window runs last, so its settings override the application's.
    if (Application* app = Application::instance())
        app->runEnableMenuItems();
    if (Window* front = WindowRegistry::front())
        front->runEnableMenuItems();
}

bool MenuDispatcher::dispatch(const QString& itemName)
{
    Window* target = menuTarget();
    // A handler that takes the item ends the dispatch, so it also replaces the default, even for
    // Quit.
    if (target && !target->isClosed() && target->handleMenuItem(itemName))
        return true;

    MenuItem* item = nullptr;
    // The first live model that knows the name decides the kind, closed items included.
    for (MenuModel* model : MenuModel::models())
        if ((item = model->find(itemName)))
            break;
    if (item && item->kind() == MenuItemKind::Quit) {
        Application::quit();
        return false;
    }
    const EditCommand edit = editCommand(itemName);
    // Asked first without running, so that a command the control cannot do now, such as Copy with
    // no selection, leaves it untouched. The result stays false because no handler took the item.
    if (edit != EditCommand::None && editOnFocus(edit, false))
        editOnFocus(edit, true);
    return false;
}

} // namespace fw
