// The organiser window itself: its controls and their events, "Done", the
// three deferred rebuilds and the help line.
#include "organiser/ui/organize_services_dialog.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemDelegate>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "app/ui/app_state.h"
#include "framework/ui/builders.h"
#include "framework/ui/input/drop.h"
#include "mainwindow/ui/links.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/links.h"

namespace organiser {

namespace {

constexpr int kRowHeight = 19;
constexpr int kListTop = 32;
constexpr int kListHeight = 370;
constexpr int kButtonTop = 406;

const QString kCategoryHelp = QStringLiteral("Select a category. Click twice on an existing category to rename it. "
                                             "Reserved categories cannot be renamed.");
const QString kSubcategoryHelp = QStringLiteral("Select a subcategory. Click twice on an existing subcategory to "
                                                "rename it. Reserved subcategories cannot be renamed.");
const QString kServicesHelp = QStringLiteral(
    "One or more services can be selected, dragged and dropped onto a new category or subcategory. To delete a web "
    "bookmark, select it and press the '-' button or 'Delete' key.");
const QString kSearchHelp =
    QStringLiteral("Enter the first characters of a service name to filter the results. Start with '%' to display "
                   "all service names containing the text eg. '%foru' finds 'Yahoo forums'.");
const QString kAddCategoryHelp =
    QStringLiteral("Add a new category. Added categories are shown in italic-styled text, and unused categories "
                   "will be removed automatically when Quendrel is relaunched.");
const QString kAddSubcategoryHelp =
    QStringLiteral("Add a new subcategory. Added subcategories are shown in italic-styled text, and unused "
                   "subcategories will be removed automatically when Quendrel is relaunched.");
const QString kDeleteBookmarkHelp = QStringLiteral(
    "Deletes the currently selected web bookmark. Other service types can only be deleted using the 'Remove "
    "Service' button on the main window, to prevent accidental deletion.");

// The cell editor of the subcategory lists refuses a typed "/" (a level
// holding one would read back as two levels).
class SubcategoryCellDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), line));
        return editor;
    }
};

// Raises a label's MouseDown with the press's position; `contextual` tells
// the handler whether the press is a contextual click (the right button, or
// the left one with Control held).
class LinkPressFilter : public QObject {
public:
    LinkPressFilter(QWidget* label, QString name, bool& contextual, std::function<bool(int, int)> handler)
        : QObject(label)
        , name_(std::move(name))
        , contextual_(contextual)
        , handler_(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        contextual_ = press->button() == Qt::RightButton
                      || (press->button() == Qt::LeftButton && press->modifiers().testFlag(Qt::ControlModifier));
        const QPoint at = press->position().toPoint();
        bool taken = false;
        fw::dispatch(name_, [&] { taken = handler_(at.x(), at.y()); });
        contextual_ = false;
        return taken;
    }

private:
    QString name_;
    bool& contextual_;
    std::function<bool(int, int)> handler_;
};

template <class C>
C* placeAt(C* control, int left, int top, int width, int height)
{
    return fw::place(control, left, top, width, height);
}

fw::ListBox* makeTreeList(QWidget* w, int left)
{
    auto* list = placeAt(new fw::ListBox(w), left, kListTop, 170, kListHeight);
    list->setDefaultRowHeight(kRowHeight);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return list;
}

fw::Label* makeLabel(QWidget* w, const QString& text, int left, int top, int width, int height)
{
    auto* label = placeAt(new fw::Label(w), left, top, width, height);
    label->setText(text);
    return label;
}

fw::BevelButton* makeSquareButton(QWidget* w, const QString& caption, int left)
{
    auto* b = placeAt(new fw::BevelButton(w, caption), left, kButtonTop, 22, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

fw::Timer* makeTimer(QObject* owner, const QString& name, int period)
{
    auto* timer = new fw::Timer(owner, name);
    timer->setPeriod(period);
    timer->setMode(fw::Timer::Off);
    return timer;
}

} // namespace

ServicesListBox::ServicesListBox(QWidget* parent)
    : fw::ListBox(parent)
{
    setMultipleSelection(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(true);
}

void ServicesListBox::moveChosenRowsTo(int row)
{
    QList<QTreeWidgetItem*> chosen;
    int before = std::clamp(row, 0, listCount());
    for (int r = 0; r < listCount(); ++r) {
        if (!selected(r))
            continue;
        chosen.append(topLevelItem(r));
        if (r < row)
            --before;
    }
    if (chosen.isEmpty())
        return;
    for (QTreeWidgetItem* item : chosen)
        takeTopLevelItem(indexOfTopLevelItem(item));
    for (int i = 0; i < chosen.size(); ++i)
        insertTopLevelItem(before + i, chosen[i]);
    for (int i = 0; i < chosen.size(); ++i)
        setSelected(before + i, true);
}

void ServicesListBox::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ServicesListBox::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ServicesListBox::dropEvent(QDropEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    const QModelIndex at = indexAt(e->position().toPoint());
    moveChosenRowsTo(at.isValid() ? at.row() : listCount());
    e->acceptProposedAction();
}

void ServicesListBox::startDrag(Qt::DropActions)
{
    const QString text = dragRow.raise();
    if (text.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setText(text);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // A copy: the rows stay where they are whoever takes the text.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    dragEnded.raise();
}

OrganizeServicesDialog::OrganizeServicesDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/false)
{
}

void OrganizeServicesDialog::layoutControls()
{
    setTitle(QStringLiteral("Organize Services"));
    setFixedSize(997, 507);
    setWidth(997);
    setHeight(507);
    CreateControls0();
}

void OrganizeServicesDialog::CreateControls0()
{
    QWidget* w = content();

    MSBSubCategoryListbox_ = makeTreeList(w, 200);
    LSBSubCategoryListbox_ = makeTreeList(w, 380);
    for (fw::ListBox* list : { MSBSubCategoryListbox_, LSBSubCategoryListbox_ })
        list->setItemDelegate(new SubcategoryCellDelegate(list));
    ServicesListbox_ = placeAt(new ServicesListBox(w), 560, kListTop, 417, kListHeight);
    ServicesListbox_->setDefaultRowHeight(kRowHeight);
    ServicesListbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CategoryListbox_ = makeTreeList(w, 20);

    DoneButton_ = placeAt(new fw::PushButton(w, QStringLiteral("Done")), 897, 472, 80, 25);
    setDefaultButton(DoneButton_);
    SearchEditField_ = placeAt(new fw::TextField(w), 827, 6, 150, 22);
    SearchEditField_->setLimitText(14);
    StaticText1_ = makeLabel(w, QStringLiteral("Category:"), 20, 10, 170, 20);
    StaticText2_ = makeLabel(w, QStringLiteral("Services:"), 560, 10, 200, 20);

    FolderFlashTimer_ = makeTimer(this, QStringLiteral("FolderFlashTimer"), 150);
    AddMSBSubcategoryButton_ = makeSquareButton(w, QStringLiteral("+"), 200);
    AddLSBSubcategoryButton_ = makeSquareButton(w, QStringLiteral("+"), 380);
    AddCategoryButton_ = makeSquareButton(w, QStringLiteral("+"), 20);
    RebuildTimer_ = makeTimer(this, QStringLiteral("RebuildTimer"), 100);
    HelpText_ = makeLabel(w, QString(), 20, 445, 382, 52);
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RebuildLSBSubcategoryTimer_ = makeTimer(this, QStringLiteral("RebuildLSBSubcategoryTimer"), 100);
    RebuildMSBSubcategoryTimer_ = makeTimer(this, QStringLiteral("RebuildMSBSubcategoryTimer"), 100);
    ServiceCountText_ = makeLabel(w, QString(), 590, 408, 250, 20);

    CategoryText_ = makeLabel(w, QString(), 645, 436, 240, 18);
    CategoryTitleText_ = makeLabel(w, QStringLiteral("Category:"), 560, 436, 80, 18);
    LinkTitleText_ = makeLabel(w, QStringLiteral("Link:"), 560, 456, 80, 18);
    LinkText_ = makeLabel(w, QString(), 645, 456, 240, 18);
    LinkText_->setTextColor(QColor(0, 83, 255));
    DeleteBookmarkButton_ = makeSquareButton(w, QStringLiteral("-"), 560);
    LastUseText_ = makeLabel(w, QString(), 645, 476, 240, 18);
    LastUseTitleText_ = makeLabel(w, QStringLiteral("Last Used:"), 560, 476, 80, 18);

    const QList<QWidget*> focusOrder = { CategoryListbox_, MSBSubCategoryListbox_, LSBSubCategoryListbox_,
                                         ServicesListbox_, SearchEditField_ };
    for (int i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);

    bindEvents();
}

void OrganizeServicesDialog::bindDrops(fw::ListBox* list, void (OrganizeServicesDialog::*over)(fw::ListBox&, int),
                                       void (OrganizeServicesDialog::*exit)(fw::ListBox&),
                                       void (OrganizeServicesDialog::*drop)(fw::ListBox&, const QString&, int),
                                       const QString& name)
{
    // The lists' Open event: they take dropped text.
    auto* target = new fw::DropTarget(list);
    target->onDragOver = [this, list, over, name](QPoint pos) {
        fw::dispatch(name + QStringLiteral("_DragOver"), [&] { (this->*over)(*list, pos.y()); });
    };
    target->onDragExit = [this, list, exit, name] {
        fw::dispatch(name + QStringLiteral("_DragExit"), [&] { (this->*exit)(*list); });
    };
    target->onDrop = [this, list, drop, name](const QString& text, QPoint pos) {
        fw::dispatch(name + QStringLiteral("_DropObject"), [&] { (this->*drop)(*list, text, pos.y()); });
    };
}

void OrganizeServicesDialog::bindTimer(fw::Timer* timer, void (OrganizeServicesDialog::*action)(fw::Timer&),
                                       const QString& name)
{
    fw::connectHandler(name, timer->actionEvent, [this, action](fw::Timer& t) { (this->*action)(t); });
}

void OrganizeServicesDialog::bindEvents()
{
    FW_BIND(MSBSubCategoryListbox, Change, change);
    FW_BIND(MSBSubCategoryListbox, CellGotFocus, cellGotFocus);
    FW_BIND(MSBSubCategoryListbox, CellLostFocus, cellLostFocus);
    FW_BIND(LSBSubCategoryListbox, Change, change);
    FW_BIND(LSBSubCategoryListbox, CellGotFocus, cellGotFocus);
    FW_BIND(LSBSubCategoryListbox, CellLostFocus, cellLostFocus);
    FW_BIND(ServicesListbox, DragRow, dragRow);
    FW_BIND(ServicesListbox, DragEnded, dragEnded);
    FW_BIND(ServicesListbox, Change, change);
    FW_BIND(CategoryListbox, Change, change);
    FW_BIND(CategoryListbox, CellGotFocus, cellGotFocus);
    FW_BIND(CategoryListbox, CellLostFocus, cellLostFocus);
    FW_BIND(DoneButton, Action, action);
    FW_BIND(SearchEditField, TextChange, textChange);
    bindTimer(FolderFlashTimer_, &OrganizeServicesDialog::FolderFlashTimer_Action,
              QStringLiteral("FolderFlashTimer_Action"));
    FW_BIND(AddMSBSubcategoryButton, Action, action);
    FW_BIND(AddLSBSubcategoryButton, Action, action);
    FW_BIND(AddCategoryButton, Action, action);
    bindTimer(RebuildTimer_, &OrganizeServicesDialog::RebuildTimer_Action, QStringLiteral("RebuildTimer_Action"));
    bindTimer(RebuildLSBSubcategoryTimer_, &OrganizeServicesDialog::RebuildLSBSubcategoryTimer_Action,
              QStringLiteral("RebuildLSBSubcategoryTimer_Action"));
    bindTimer(RebuildMSBSubcategoryTimer_, &OrganizeServicesDialog::RebuildMSBSubcategoryTimer_Action,
              QStringLiteral("RebuildMSBSubcategoryTimer_Action"));
    FW_BIND(DeleteBookmarkButton, Action, action);

    fw::raiseKeyDowns(ServicesListbox_, QStringLiteral("ServicesListbox_KeyDown"),
                      [this](const QString& key) { return ServicesListbox_KeyDown(*ServicesListbox_, key); });
    new LinkPressFilter(LinkText_, QStringLiteral("LinkText_MouseDown"), contextualClick_,
                        [this](int x, int y) { return LinkText_MouseDown(*LinkText_, x, y); });
    new LinkPressFilter(LastUseText_, QStringLiteral("LastUseText_MouseDown"), contextualClick_,
                        [this](int x, int y) { return LastUseText_MouseDown(*LastUseText_, x, y); });

    bindDrops(CategoryListbox_, &OrganizeServicesDialog::CategoryListbox_DragOver,
              &OrganizeServicesDialog::CategoryListbox_DragExit, &OrganizeServicesDialog::CategoryListbox_DropObject,
              QStringLiteral("CategoryListbox"));
    bindDrops(MSBSubCategoryListbox_, &OrganizeServicesDialog::MSBSubCategoryListbox_DragOver,
              &OrganizeServicesDialog::MSBSubCategoryListbox_DragExit,
              &OrganizeServicesDialog::MSBSubCategoryListbox_DropObject, QStringLiteral("MSBSubCategoryListbox"));
    bindDrops(LSBSubCategoryListbox_, &OrganizeServicesDialog::LSBSubCategoryListbox_DragOver,
              &OrganizeServicesDialog::LSBSubCategoryListbox_DragExit,
              &OrganizeServicesDialog::LSBSubCategoryListbox_DropObject, QStringLiteral("LSBSubCategoryListbox"));

#define QUENDREL_HOVER(control, Type)                                                                                  \
    fw::bindHover(this, control##_, QStringLiteral(#control), &OrganizeServicesDialog::control##_MouseEnter,           \
                  &OrganizeServicesDialog::control##_MouseExit)
    QUENDREL_HOVER(CategoryListbox, fw::ListBox);
    QUENDREL_HOVER(MSBSubCategoryListbox, fw::ListBox);
    QUENDREL_HOVER(LSBSubCategoryListbox, fw::ListBox);
    QUENDREL_HOVER(ServicesListbox, ServicesListBox);
    QUENDREL_HOVER(SearchEditField, fw::TextField);
    QUENDREL_HOVER(AddCategoryButton, fw::BevelButton);
    QUENDREL_HOVER(AddMSBSubcategoryButton, fw::BevelButton);
    QUENDREL_HOVER(AddLSBSubcategoryButton, fw::BevelButton);
    QUENDREL_HOVER(DeleteBookmarkButton, fw::BevelButton);
    QUENDREL_HOVER(LinkText, fw::Label);
    QUENDREL_HOVER(LastUseText, fw::Label);
#undef QUENDREL_HOVER
}

// --- Done and the deferred rebuilds ---

void OrganizeServicesDialog::DoneButton_Action(fw::PushButton&)
{
    // The edit under way is committed before the main window takes the
    // categories back.
    afterEnding(QStringLiteral("DoneButton_Action"), [this] {
        store::rebuildCategoryMenus();
        store::links().mainWindow->rebuildServiceMenu();
        mainwindow::ShellServices& shell = *mainwindow::links().shell;
        shell.setModalDialogOpen(false);
        shell.resetAutoLockTimer();
        hide();
    });
}

// The deferred refills wait for the edits under way and their commits, and
// never end an edit: the user may have opened the next one (Tab, "+", a
// double-click) after the commit that asked for the refill. What a commit
// changed is saved when its timer fires all the same, however long the
// editor stays open. Once a waiting refill has run, a timer that a later
// commit started has nothing left to show.
void OrganizeServicesDialog::RebuildTimer_Action(fw::Timer&)
{
    const auto sortAndSave = [this] {
        store::sortCategories();
        store::rebuildCategoryMenus();
        saveOutPreferences();
    };
    refillWhenSettled(
        Refill::Categories, QStringLiteral("RebuildTimer_Action"),
        [this] {
            RebuildTimer().setMode(fw::Timer::Off);
            store::sortCategories();
            store::rebuildCategoryMenus();
            refillCategoryLists();
            rebuildServiceMenu(false);
            saveOutPreferences();
        },
        sortAndSave);
}

void OrganizeServicesDialog::RebuildMSBSubcategoryTimer_Action(fw::Timer&)
{
    refillWhenSettled(
        Refill::UpperLevels, QStringLiteral("RebuildMSBSubcategoryTimer_Action"),
        [this] {
            RebuildMSBSubcategoryTimer().setMode(fw::Timer::Off);
            refillUpperLevels();
            saveOutPreferences();
        },
        [this] { saveOutPreferences(); });
}

void OrganizeServicesDialog::RebuildLSBSubcategoryTimer_Action(fw::Timer&)
{
    refillWhenSettled(
        Refill::LowerLevels, QStringLiteral("RebuildLSBSubcategoryTimer_Action"),
        [this] {
            RebuildLSBSubcategoryTimer().setMode(fw::Timer::Off);
            refillLowerLevels();
            saveOutPreferences();
        },
        [this] { saveOutPreferences(); });
}

// --- The help line ---

void OrganizeServicesDialog::helpEnterText(const QString& text, bool controlEnabled)
{
    HelpText().setText(text);
    HelpText().setTextColor(controlEnabled ? app::state().HelpTextColor : app::state().HelpTextAlertColor);
}

void OrganizeServicesDialog::helpExitText()
{
    HelpText().setText(QString());
}

#define QUENDREL_HELP(Control, Type, sentence)                                                                         \
    FW_HOVER_HELP(OrganizeServicesDialog, Control, Type, helpEnterText, helpExitText, sentence)
QUENDREL_HELP(CategoryListbox, fw::ListBox, kCategoryHelp)
QUENDREL_HELP(MSBSubCategoryListbox, fw::ListBox, kSubcategoryHelp)
QUENDREL_HELP(LSBSubCategoryListbox, fw::ListBox, kSubcategoryHelp)
QUENDREL_HELP(ServicesListbox, ServicesListBox, kServicesHelp)
QUENDREL_HELP(SearchEditField, fw::TextField, kSearchHelp)
QUENDREL_HELP(AddCategoryButton, fw::BevelButton, kAddCategoryHelp)
QUENDREL_HELP(AddMSBSubcategoryButton, fw::BevelButton, kAddSubcategoryHelp)
QUENDREL_HELP(AddLSBSubcategoryButton, fw::BevelButton, kAddSubcategoryHelp)
QUENDREL_HELP(DeleteBookmarkButton, fw::BevelButton, kDeleteBookmarkHelp)
#undef QUENDREL_HELP

void OrganizeServicesDialog::saveOutPreferences()
{
    store::saveDataFile();
}

OrganizeServicesDialog& organizeServicesDialogInstance()
{
    return fw::instance<OrganizeServicesDialog>();
}

bool& MergeCategoryConfirmed()
{
    static bool confirmed = false;
    return confirmed;
}

} // namespace organiser
