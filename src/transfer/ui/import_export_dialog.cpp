/*
 * Runs the one window that serves both exporting and importing, switched between the two by
 * setExportMode. That call refills the format menu and records each format's row number in an item
 * member. Choosing a row leads through chosenFormat to one of three arrangements of the controls,
 * and the main button compares the same row with the item members to pick a routine from a
 * replaceable table. The text routines get the dialog as their host and read the separator and
 * field list back from it. An import starts only after a backup of the current data has been
 * written.
 */
#include "transfer/ui/import_export_dialog.h"

#include "app/ui/bundle_pictures.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "framework/ui/builders.h"
#include "lock/ui/control_helpers.h"
#include "mainwindow/ui/links.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/error_reporter.h"
#include "transfer/data_export.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/unmask_toggle.h"

namespace transfer {

namespace {

// Fills the table with the real exporters and importers. A routine added to TransferRoutines needs
// its line here too, since both the first use and resetTransferRoutines take their values from
// this function.
TransferRoutines programRoutines()
{
    TransferRoutines r;
    r.exportAsQNText = exportAsQNText;
    r.exportAsPrintableText = exportAsPrintableText;
    r.exportAsPWText = exportAsPWText;
    r.exportAsCustomText = exportAsCustomText;
    r.importAsQNText = importAsQNText;
    r.importAsPWText = importAsPWText;
    r.importAsCustomText = importAsCustomText;
    r.importAsWebBookmarks = importAsWebBookmarks;
    r.importAsWCText = importAsWCText;
    r.importAsURLManagerPro = importAsURLManagerPro;
    r.importAsTitledCustomText = importAsTitledCustomText;
    r.exportServicesToFile = exportServicesToFile;
    r.importServicesFromFile = importServicesFromFile;
    return r;
}

// The order in which a chosen row is matched against the formats.
constexpr TransferFormat kMatchOrder[] = {
    TransferFormat::Printable,      TransferFormat::QNTab,           TransferFormat::QNEncrypted,
    TransferFormat::PasswordWallet, TransferFormat::Custom,          TransferFormat::PasswordDepot,
    TransferFormat::WebBookmark,    TransferFormat::WebConfidential, TransferFormat::URLManagerPro,
    TransferFormat::TitledCustom,
};

// These texts are also the values separatorRow hands to the text routines, so a changed wording
// must be matched by whatever compares them. The first row is the one selected when the window is
// built.
const QStringList kSeparatorRows { QStringLiteral(";"), QStringLiteral(","), QStringLiteral("<tab>"),
                                   QStringLiteral("|") };

// Returns the control it was given with its own type, so creation, placing and naming fit in one
// assignment to the typed member.
template <class C>
C* named(C* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setTextSize(12);
    return control;
}

} // namespace

// Hands out a reference to the one table, so a caller can put another function in a slot. The
// replacement stays in force for later exports and imports until resetTransferRoutines runs.
TransferRoutines& transferRoutines()
{
    static TransferRoutines routines = programRoutines();
    return routines;
}

void resetTransferRoutines()
{
    transferRoutines() = programRoutines();
}

// Makes no controls. They come into being in layoutControls, which therefore has to run before
// setExportMode or anything else that touches a control.
ImportExportDialog::ImportExportDialog()
    : fw::Window(fw::WindowKind::Document, /*hasCloseBox=*/true)
{
}

void ImportExportDialog::layoutControls()
{
    setObjectName(QStringLiteral("ImportExportDialog"));
    setTitle(QStringLiteral("Export"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWidth(470);
    setHeight(363);
    // Fixes the size at the width and height set just above, so this has to follow both calls.
    setFixedSize(QWidget::size());

    // In the order of creation, which is the tab order.
    ServiceDataFieldsListBox_ = named(fw::place(new fw::ListBox(this), 22, 91, 140, 161), "ServiceDataFieldsListBox");
    ServiceDataFieldsListBox_->setDefaultRowHeight(20);
    ServiceDataFieldsListBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ServiceDataFieldsListBox_->setDragReorderRows(true);
    for (const char* row :
         { "Name", "Category", "Username", "Password", "Type", "Web Address", "Last Modified", "Notes" })
        ServiceDataFieldsListBox_->addRow(QString::fromLatin1(row));

    // The caption is only a starting value, like the window title: setExportMode replaces both
    // with the word for the direction.
    ImportExportButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Export")), 251, 319, 80, 25), "ImportExportButton");
    setDefaultButton(ImportExportButton_);
    FW_BIND(ImportExportButton, Action, action);

    CancelButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Cancel")), 370, 320, 80, 25), "CancelButton");
    FW_BIND(CancelButton, Action, action);

    FormatMenu_ = named(fw::place(new fw::PopupMenu(this), 22, 36, 250, 20), "FormatMenu");
    FW_BIND(FormatMenu, Change, change);

    StaticText1_ = named(fw::place(new fw::Label(this), 22, 14, 100, 20), "StaticText1");
    StaticText1_->setText(QStringLiteral("File Format:"));

    ServiceTitleText_ = named(fw::place(new fw::Label(this), 22, 72, 160, 20), "ServiceTitleText");
    ServiceTitleText_->setMultiline(true);
    ServiceTitleText_->setText(QStringLiteral("Service:"));

    HelpText_ = named(fw::place(new fw::Label(this), 185, 72, 257, 185), "HelpText");
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HelpText_->setText(formatHelpText(TransferFormat::Custom, true));

    // Created to the right of the field list but with the same width and height, so that onOpen
    // can lay it exactly over that list.
    CategoryListBox_ = named(fw::place(new fw::ListBox(this), 323, 91, 140, 161), "CategoryListBox");
    CategoryListBox_->setDragReorderRows(true);
    CategoryListBox_->hide();

    MasterPasswordField_ = named(fw::place(new fw::TextField(this), 22, 321, 170, 22), "MasterPasswordField");
    MasterPasswordField_->setPassword(true);
    MasterPasswordField_->setLimitText(100);
    // The handler looks up masterPassword_ when it runs, and that object is made further down.
    // Setting a text in this field before then could run the handler on a null pointer.
    fw::connectHandler(QStringLiteral("MasterPasswordField_TextChange"), MasterPasswordField_->textChange,
                       [this] { masterPassword_->noteEdit(); });

    MasterPasswordTitleText_ = named(fw::place(new fw::Label(this), 22, 300, 200, 20), "MasterPasswordTitleText");
    MasterPasswordTitleText_->setText(QStringLiteral("Master Password To Include:"));

    SetAllButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Set All")), 22, 265, 80, 25), "SetAllButton");
    FW_BIND(SetAllButton, Action, action);
    ClearAllButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Clear All")), 126, 265, 80, 25), "ClearAllButton");
    FW_BIND(ClearAllButton, Action, action);

    // Made again with the window after its close box.
    UnmaskButton_ = detail::makeUnmaskButton(this, "UnmaskButton", 198, 319, 26);
    UnmaskButton_->setBackdrop(UnmaskButton_->ButtonUpPict());
    FW_BIND(UnmaskButton, MouseUp, mouseUp);
    FW_BIND(UnmaskButton, MouseDown, mouseDown);
    FW_BIND(UnmaskButton, Action, action);

    // Created switched off. Its action masks the password field again, and masterPassword_ takes a
    // reference to it, so it has to exist before that object is built.
    DisplayPasswordTimer_ = new fw::Timer(this, QStringLiteral("DisplayPasswordTimer"));
    DisplayPasswordTimer_->setPeriod(15000);
    DisplayPasswordTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("DisplayPasswordTimer_Action"), DisplayPasswordTimer_->actionEvent,
                       [this](fw::Timer& t) { DisplayPasswordTimer_Action(t); });
    // Holds references to the field and the timer, both created above. The callback borrows the
    // help label to tell the user why something was refused, and shows the label because an
    // encrypted import has hidden it.
    masterPassword_ = std::make_unique<lock::PrefilledPasswordField>(
        *MasterPasswordField_, *DisplayPasswordTimer_, [this](const QString& why) {
            // Until the next choice of format puts its own help back.
            HelpText().setText(why);
            HelpText().show();
        });
    // A showing for an encrypted format starts in the password field.
    setFocusAtShowing(MasterPasswordField_);

    SeparatorPopupMenu_ = named(fw::place(new fw::PopupMenu(this), 284, 36, 100, 20), "SeparatorPopupMenu");
    SeparatorPopupMenu_->addRows(kSeparatorRows);
    // Chosen once here; no later set-up resets the user's choice.
    SeparatorPopupMenu_->setListIndex(0);

    SeparatorTitleText_ = named(fw::place(new fw::Label(this), 284, 14, 100, 20), "SeparatorTitleText");
    SeparatorTitleText_->setText(QStringLiteral("Separator:"));
}

// Only the x position really changes with the layout above: the category list goes from x 323 to
// 22, while y is 91 for both lists. Taking the values from the controls keeps them aligned if the
// layout is altered.
void ImportExportDialog::onOpen()
{
    // Both lists take one place; formatMenuChange shows one at a time.
    CategoryListBox().move(CategoryListBox().x(), ServiceDataFieldsListBox().y());
    CategoryListBox().move(ServiceDataFieldsListBox().x(), CategoryListBox().y());
}

// Lets the scheduler start queued jobs again. Cancel and endExport clear the same flag themselves
// because they hide the window rather than close it.
void ImportExportDialog::onClose()
{
    state().isModalDialogOpen = false;
}

// --- Direction and format ---

int32_t& ImportExportDialog::itemProperty(TransferFormat format)
{
    // Ties each format to the member holding its menu row. TitledCustom leaves the switch and is
    // returned below, so every path yields a reference; a new format without its own case would
    // share TitledCustomItem and overwrite its row.
    switch (format) {
    case TransferFormat::QNEncrypted: return QNEncryptedItem;
    case TransferFormat::QNTab: return QNTabItem;
    case TransferFormat::PasswordWallet: return PasswordWalletItem;
    case TransferFormat::Printable: return PrintableItem;
    case TransferFormat::Custom: return CustomItem;
    case TransferFormat::PasswordDepot: return PasswordDepotItem;
    case TransferFormat::WebBookmark: return WebBookmarkItem;
    case TransferFormat::WebConfidential: return WebConfidentialItem;
    case TransferFormat::URLManagerPro: return URLManagerProItem;
    case TransferFormat::TitledCustom: break;
    }
    return TitledCustomItem;
}

// Reuses the switch of the other overload instead of repeating it. The result is a copy of the
// number, so nothing is written through the cast.
int32_t ImportExportDialog::itemProperty(TransferFormat format) const
{
    return const_cast<ImportExportDialog*>(this)->itemProperty(format);
}

// Has to run before the window is used in a direction, and again when the direction changes,
// because the row numbers differ between the two menus. It also discards earlier category ticks
// and typed password text.
void ImportExportDialog::setExportMode(bool exportMode)
{
    ExportMode = exportMode;
    const QString word = exportMode ? QStringLiteral("Export") : QStringLiteral("Import");
    setTitle(word);
    ImportExportButton().setCaption(word);

    // Clears the numbers of the previous direction first. A format absent from the new menu keeps
    // -1, which matches no real row; without this an old number could point at another format's
    // row.
    for (TransferFormat format : kMatchOrder)
        itemProperty(format) = -1;
    // The menu is filled from this same list in the same order, so the index here equals the menu
    // row: the third entry gets 2 and is listed third.
    const QList<FormatMenuRow>& rows = formatMenuRows(exportMode);
    for (int32_t row = 0; row < rows.size(); ++row)
        itemProperty(rows.at(row).format) = row;

    // Comes after ExportMode and the row numbers are set, because a Change event raised by
    // refilling or selecting leads to formatMenuChange, which reads them.
    FormatMenu().deleteAllRows();
    for (const FormatMenuRow& row : rows)
        FormatMenu().addRow(row.text);
    FormatMenu().setListIndex(0);

    // Built from the current categories, without "All", so each row stands for a single category.
    // The cell becomes a check box before it is ticked, and every row starts ticked, so an
    // untouched list exports all the categories shown.
    CategoryListBox().deleteAllRows();
    for (const QString& category : store::state().CategoryNameArray) {
        if (category == QStringLiteral("All"))
            continue;
        const int row = CategoryListBox().addRow(category);
        CategoryListBox().setCellType(row, 0, fw::ListBox::CellType::CheckBox);
        CategoryListBox().setCellCheck(row, 0, true);
    }

    // The file's password starts as the master password, masked; the
    // unmask button shows only what the user types over it.
    masterPassword_->prefill(store::state().MasterPassword);
}

// Turns the menu row back into a format by searching the item members. No selection is answered
// first, since row -1 would otherwise match the first format that is not in the menu. Each row has
// one format, so the search order does not affect the result.
std::optional<TransferFormat> ImportExportDialog::chosenFormat() const
{
    const int32_t row = FormatMenu().listIndex();
    if (row < 0)
        return std::nullopt;
    for (TransferFormat format : kMatchOrder)
        if (itemProperty(format) == row)
            return format;
    return std::nullopt;
}

// Only the encrypted format uses the password field, and its export and import need different
// controls, so it has two arrangements while the others share one. With nothing chosen the
// controls stay as they were.
void ImportExportDialog::formatMenuChange()
{
    const std::optional<TransferFormat> format = chosenFormat();
    if (!format)
        return;
    if (*format != TransferFormat::QNEncrypted)
        arrangeForFieldsOrHelp(*format);
    else if (ExportMode)
        arrangeForEncryptedExport();
    else
        arrangeForEncryptedImport();
}

// The password title belongs to this group because only the encrypted export shows it. The
// encrypted import labels its field with ServiceTitleText instead.
void ImportExportDialog::showCategoryControls(bool on)
{
    CategoryListBox().setVisible(on);
    MasterPasswordTitleText().setVisible(on);
    SetAllButton().setVisible(on);
    ClearAllButton().setVisible(on);
}

void ImportExportDialog::showSeparator(bool on)
{
    SeparatorTitleText().setVisible(on);
    SeparatorPopupMenu().setVisible(on);
}

// The text depends on the direction as well as the format, so ExportMode has to be right before
// this is called. A format with no help gets no label at all.
void ImportExportDialog::setHelp(TransferFormat format)
{
    const QString help = formatHelpText(format, ExportMode);
    // A hidden help text keeps the text it had.
    if (!help.isEmpty())
        HelpText().setText(help);
    HelpText().setVisible(!help.isEmpty());
}

// Hides what an encrypted arrangement may have left visible, then shows the field list only for
// formats that have one.
void ImportExportDialog::arrangeForFieldsOrHelp(TransferFormat format)
{
    showCategoryControls(false);
    MasterPasswordField().hide();
    UnmaskButton().hide();
    const bool fields = hasFieldList(format);
    ServiceTitleText().setVisible(fields);
    ServiceDataFieldsListBox().setVisible(fields);
    if (fields) {
        ServiceTitleText().setText(QStringLiteral("Fields Included:"));
        const bool custom = isCustomFieldList(format);
        ServiceDataFieldsListBox().setDragReorderRows(custom);
        // Refilling on each choice of format drops the user's earlier row order and ticks. Check
        // boxes are set per row, so enableCheckboxes must come after the rows are added.
        ServiceDataFieldsListBox().deleteAllRows();
        for (const QString& row : fieldListRows(format, ExportMode))
            ServiceDataFieldsListBox().addRow(row);
        enableCheckboxes(custom);
    }
    setHelp(format);
    showSeparator(showsSeparator(format, ExportMode));
}

void ImportExportDialog::arrangeForEncryptedExport()
{
    ServiceDataFieldsListBox().hide();
    showSeparator(false);
    showCategoryControls(true);
    MasterPasswordField().show();
    UnmaskButton().show();
    ServiceTitleText().setText(QStringLiteral("Categories To Export:"));
    ServiceTitleText().show();
    setHelp(TransferFormat::QNEncrypted);
    // An earlier import arrangement may have moved the field to the top, so it is placed again
    // from its title. With the title at y 300 the field goes to 320 and the button to 318, two
    // higher to line up with it.
    const fw::Label& title = MasterPasswordTitleText();
    MasterPasswordField().move(title.x(), title.y() + 20);
    UnmaskButton().move(UnmaskButton().x(), title.y() + 18);
}

void ImportExportDialog::arrangeForEncryptedImport()
{
    ServiceDataFieldsListBox().hide();
    showSeparator(false);
    showCategoryControls(false);
    HelpText().hide();
    MasterPasswordField().show();
    UnmaskButton().show();
    ServiceTitleText().setText(QStringLiteral("Master Password Of File:"));
    ServiceTitleText().show();
    // The hidden field list still supplies the position: with the list at 22, 91 the password
    // field goes to 22, 91 and the button to y 89. The button keeps its own x.
    const fw::ListBox& fields = ServiceDataFieldsListBox();
    MasterPasswordField().move(fields.x(), fields.y());
    UnmaskButton().move(UnmaskButton().x(), fields.y() - 2);
}

void ImportExportDialog::FormatMenu_Change(fw::PopupMenu&)
{
    formatMenuChange();
}

// --- Lists ---

void ImportExportDialog::enableCheckboxes(bool on)
{
    // Name, Username and Password get no check box when boxes are switched on. A row without a box
    // counts as included, so the user can reorder these three but not leave them out, whereas an
    // unticked "Category" row is skipped.
    fw::ListBox& list = ServiceDataFieldsListBox();
    for (int row = 0; row < list.listCount(); ++row) {
        const QString text = list.list(row);
        if (!on)
            list.setCellType(row, 0, fw::ListBox::CellType::Normal);
        else if (text != QStringLiteral("Name") && text != QStringLiteral("Username")
                 && text != QStringLiteral("Password"))
            list.setCellType(row, 0, fw::ListBox::CellType::CheckBox);
    }
}

// Changes the ticks only, which runExport reads when the button is pressed. After Clear All an
// encrypted export still passes the "Deleted" entry that runExport adds.
void ImportExportDialog::setCategoryCheckboxes(bool on)
{
    fw::ListBox& list = CategoryListBox();
    for (int row = 0; row < list.listCount(); ++row)
        list.setCellCheck(row, 0, on);
}

void ImportExportDialog::SetAllButton_Action(fw::PushButton&)
{
    setCategoryCheckboxes(true);
}

void ImportExportDialog::ClearAllButton_Action(fw::PushButton&)
{
    setCategoryCheckboxes(false);
}

// --- What the text transfers read ---

QString ImportExportDialog::separatorRow() const
{
    return SeparatorPopupMenu().text();
}

// Reads the rows in their present order, so dragging a row changes the field order the text
// routines see. The result is a copy, and later changes to the list do not reach it.
QList<FieldRow> ImportExportDialog::fieldRows() const
{
    const fw::ListBox& list = ServiceDataFieldsListBox();
    QList<FieldRow> rows;
    for (int row = 0; row < list.listCount(); ++row) {
        FieldRow r;
        r.text = list.list(row);
        r.hasCheckBox = list.cellType(row, 0) == fw::ListBox::CellType::CheckBox;
        // The tick is read only from a check box cell. A plain row reports false here and is still
        // included, because FieldRow::included looks at hasCheckBox first.
        r.checked = r.hasCheckBox && list.cellCheck(row, 0);
        rows << r;
    }
    return rows;
}

void ImportExportDialog::hideWindow()
{
    hide();
}

// Whole percent, rounded down: 50 of 300 gives 16. The product is formed in 64 bits because a
// count above 21,474,836 times 100 no longer fits in 32. A total of zero or less leaves the title
// alone, which also avoids dividing by zero.
void ImportExportDialog::showProgress(int32_t done, int32_t total)
{
    // The title tells how far a long import is while its file is read.
    if (total > 0)
        setTitle(QStringLiteral("Import (%1%)").arg(qint64(done) * 100 / total));
}

// --- The buttons ---

void ImportExportDialog::ImportExportButton_Action(fw::PushButton&)
{
    const int32_t row = FormatMenu().listIndex();
    if (ExportMode) {
        runExport(row);
        return;
    }
    // The title comes back however the import ends.
    struct TitleBack {
        ImportExportDialog& dialog;
        // Runs on every way out of the handler, including an exception passing through, so a title
        // such as "Import (16%)" does not outlast the import.
        ~TitleBack() { dialog.setTitle(QStringLiteral("Import")); }
    } titleBack { *this };
    runImport(row);
}

// Compares the row with the item members directly. The check for a negative row must come first,
// because formats missing from the export menu hold -1 and would match an empty selection.
void ImportExportDialog::runExport(int32_t row)
{
    TransferRoutines& r = transferRoutines();
    if (row < 0)
        return;
    if (row == PrintableItem) {
        r.exportAsPrintableText(*this);
    } else if (row == QNTabItem) {
        r.exportAsQNText(*this);
    } else if (row == QNEncryptedItem) {
        // An empty password returns before endExport, so the window stays open with its flag still
        // set and the user can type one and try again.
        const QString password = MasterPasswordField().text();
        if (password.isEmpty()) {
            store::reportError(QStringLiteral("Please enter a master password for the file you are exporting."));
            return;
        }
        // Collects the ticked categories in the order the list shows them, which the user can
        // change by dragging.
        store::TextArray categories;
        for (int i = 0; i < CategoryListBox().listCount(); ++i)
            if (CategoryListBox().cellCheck(i, 0))
                categories.append(CategoryListBox().list(i));
        // The deletion marks of every category travel with the file.
        categories.append(QStringLiteral("Deleted"));
        r.exportServicesToFile(categories, password);
    } else if (row == PasswordWalletItem) {
        r.exportAsPWText(*this);
    } else if (row == CustomItem) {
        r.exportAsCustomText(*this);
    } else {
        // A row with no exporter ends here without closing the window.
        return;
    }
    // Also when the user cancelled the exporter's save dialog.
    endExport();
}

// Clears the flag as well as hiding, so queued jobs can start again once the export is over.
void ImportExportDialog::endExport()
{
    state().isModalDialogOpen = false;
    hide();
}

// A failed backup has already been reported by writeImportBackup, so this just stops. Since the
// backup comes first, one is written even when no format is selected or the password turns out to
// be empty.
void ImportExportDialog::runImport(int32_t row)
{
    // Before the format is looked at, so also before the password check.
    if (!writeImportBackup())
        return;
    TransferRoutines& r = transferRoutines();
    if (row < 0)
        return;
    // The importers hide the window once they have read a file; a
    // cancelled or refused file leaves it open for another try.
    if (row == QNTabItem) {
        r.importAsQNText(*this);
    } else if (row == QNEncryptedItem) {
        // Tested here so that the importer is not called with an empty password. The window stays
        // open after the message.
        const QString password = MasterPasswordField().text();
        if (password.isEmpty())
            store::reportError(QStringLiteral("Please enter the master password of the file you are importing."));
        else
            r.importServicesFromFile(password);
    } else if (row == PasswordWalletItem) {
        r.importAsPWText(*this);
    } else if (row == CustomItem) {
        // Custom and Password Depot share one importer; the flag picks between the user's field
        // list and the fixed csv form.
        r.importAsCustomText(*this, false);
    } else if (row == PasswordDepotItem) {
        r.importAsCustomText(*this, true);
    } else if (row == WebBookmarkItem) {
        r.importAsWebBookmarks(*this);
    } else if (row == WebConfidentialItem) {
        r.importAsWCText(*this);
    } else if (row == URLManagerProItem) {
        r.importAsURLManagerPro(*this);
    } else if (row == TitledCustomItem) {
        r.importAsTitledCustomText(*this);
    }
}

// Leaves typed text and choices in the hidden window. Restarting the auto-lock timer counts the
// cancel as user activity.
void ImportExportDialog::CancelButton_Action(fw::PushButton&)
{
    state().isModalDialogOpen = false;
    mainwindow::links().shell->resetAutoLockTimer();
    hide();
}

// --- Unmask button ---

bool ImportExportDialog::UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void ImportExportDialog::UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

// The decision to show or mask is left to masterPassword_, because it was told of the prefill and
// of each edit and can tell the stored password from typed text.
void ImportExportDialog::UnmaskButton_Action(app::CanvasButtonClass&)
{
    masterPassword_->toggle();
}

void ImportExportDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

// Only masks the field; its text stays as it is. Masking a field that is already masked changes
// nothing, so a late firing does no harm.
void ImportExportDialog::displayPWTimerAction()
{
    MasterPasswordField().setPassword(true);
}

// --- Accessor and backup ---

ImportExportDialog& importExportDialogInstance()
{
    return fw::instance<ImportExportDialog>();
}

// For account "Ann" at 9:05 the name starts "Prefs-Ann-Backup 0905 ", followed by the compact date
// and ".txt". Hour and minute are padded to two digits, and no seconds are added.
QString importBackupName(const QString& account, const fw::Date& when)
{
    return QStringLiteral("Prefs-") + account + QStringLiteral("-Backup ") + fw::format(when.hour(), u"00")
           + fw::format(when.minute(), u"00") + QLatin1Char(' ') + mainwindow::links().shell->formatCompactDate(when)
           + QStringLiteral(".txt");
}

// Returns true only when the backup file was written. Every failure ends in one message to the
// user and false, which runImport takes as the order to import nothing.
bool writeImportBackup()
{
    const fw::FolderItem folder = mainwindow::links().shell->backupFolder();
    // Doubles as the state of the checks: while it is empty the work goes on. The nil test comes
    // first so that nothing is asked of a missing folder, and the folder is created only if it
    // does not exist.
    QString error;
    if (folder.isNil())
        error = QStringLiteral("the data folder is not known");
    else if (!folder.exists() && !folder.createAsFolder())
        error = QStringLiteral("the folder ") + folder.absolutePath() + QStringLiteral(" could not be made");
    if (error.isEmpty()) {
        // The backup holds the data in memory, built with the current category filter and master
        // password, and not a copy of the file on disk.
        const store::StoreState& s = store::state();
        const fw::FolderItem file = folder.child(importBackupName(s.UserNameAccount, fw::now()));
        const QString text = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
        // Written whatever the needs-saving state, so every import has one.
        if (!store::saveEncryptedDataFile(file, text.toUtf8(), false, store::SaveGuard::Always, &error).isEmpty())
            return true;
        // A non-empty result from the save means success. A failure may leave no reason behind,
        // and this keeps the brackets in the message below from being empty.
        if (error.isEmpty())
            error = QStringLiteral("the file could not be written");
    }
    store::reportError(QStringLiteral("The backup of your data could not be written before the import (") + error
                       + QStringLiteral("). Nothing has been imported."));
    return false;
}

} // namespace transfer
