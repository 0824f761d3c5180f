/*
 * Runs the window in which import and export jobs are listed, edited, saved and started. Opening
 * it copies the shared job list into parallel AIED arrays; the edit handlers write to the selected
 * job in those arrays and then refresh its row. Save copies the arrays back and has the settings
 * file written, while Cancel and the close box copy nothing back. LoadingControls is set while
 * code fills the controls, so that the handlers do not take those changes for edits.
 * openAutoDistributionDialog turns the quarter-minute timer off before the window shows, and
 * leavingSteps resynchronises it on the way out.
 */
#include "distribution/ui/auto_distribution_dialog.h"

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/utilities.h"
#include "distribution/hover_help.h"
#include "distribution/job_editor.h"
#include "distribution/job_list_file.h"
#include "framework/files/folder_item.h"
#include "framework/system/file_chooser.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/ui/builders.h"
#include "framework/ui/modal.h"
#include "lock/ui/control_helpers.h"
#include "mainwindow/document_file_types.h"
#include "mainwindow/ui/main_window.h"
#include "store/error_reporter.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "transfer/job_lookup.h"
#include "transfer/job_queue.h"
#include "transfer/job_runner.h"
#include "transfer/job_socket.h"
#include "transfer/links.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/unmask_toggle.h"

namespace distribution {

namespace t = fw::text;

namespace {

// Separates the category names in a job's stored category text.
const QChar kTab(9);

// Hands back the control it was given, with its own type, so that creating, placing and naming fit
// into one expression. The object name matters beyond styling: bindHelp uses it as the key of the
// help text.
template <class C>
C* named(C* control, const char* name, int textSize = 12)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setTextSize(textSize);
    return control;
}

// A control inside a group box, placed by the window's coordinates.
template <class C>
C* placeIn(fw::GroupBox* group, C* control, int left, int top, int width, int height)
{
    // The group must already stand at its final place, because its position is subtracted here.
    // For example, a button meant for 36, 307 in the window, inside a group at 23, 225, lands at
    // 13, 82 within the group.
    return fw::place(control, left - group->x(), top - group->y(), width, height);
}

fw::Label* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    fw::Label* l = named(fw::place(new fw::Label(parent), left, top, width, height), name);
    l->setText(text);
    return l;
}

// Stands in the help label until the pointer first enters a control with help. helpExitText then
// empties the label instead of putting this text back.
const QString kFirstHelpText =
    QStringLiteral("Select the categories and master password you want included in the exported file.\r\rThis "
                   "allows you to securely create a password collection containing selected categories for "
                   "subsequent distribution to other users (eg. via email, or download).\r");

} // namespace

AutoDistributionDialog::AutoDistributionDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/true)
{
}

void AutoDistributionDialog::layoutControls()
{
    // The two creation steps run in this order because the second puts controls into
    // SrcDstGroupBox_, which the first creates. bindHelp comes last, since it reads the finished
    // pointers and their object names.
    setObjectName(QStringLiteral("AutoDistributionDialog"));
    setTitle(QStringLiteral("Auto-Distribution"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    setWidth(610);
    setHeight(599);
    // Taken after the width and height are set, so the window is fixed at exactly that size; the
    // controls have absolute positions and do not follow a resize.
    setFixedSize(QWidget::size());
    CreateControls0();
    CreateControls1();
    bindHelp();
}

// The first 30 controls, in the order of creation (the tab order).
void AutoDistributionDialog::CreateControls0()
{
    // FW_BIND ties a control's event to the method named after both, such as
    // ImportExportButton_Action, so a renamed control needs its handlers renamed with it.
    ImportExportButton_ = named(fw::place(new fw::PushButton(this, QStringLiteral("Export Now")), 247, 566, 120, 25),
                                "ImportExportButton");
    FW_BIND(ImportExportButton, Action, action);
    MyCancelButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Cancel")), 508, 566, 80, 25), "MyCancelButton");
    FW_BIND(MyCancelButton, Action, action);
    ListboxTitleText_ = label(this, "ListboxTitleText", QStringLiteral("Importers / Exporters:"), 25, 42, 200, 20);
    ExportCategoriesTitleText_ =
        label(this, "ExportCategoriesTitleText", QStringLiteral("Categories To Export:"), 23, 373, 160, 20);
    ExportCategoriesTitleText_->setMultiline(true);

    HelpText_ = named(fw::place(new fw::Label(this), 230, 392, 358, 139), "HelpText", 11);
    HelpText_->setMultiline(true);
    HelpText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HelpText_->setText(kFirstHelpText);

    CategoryListBox_ = named(fw::place(new fw::ListBox(this), 23, 392, 183, 161), "CategoryListBox");
    CategoryListBox_->setDefaultRowHeight(20);
    CategoryListBox_->setDragReorderRows(true);
    // Hidden until setExportMode shows it, as categories are chosen for exporters only.
    CategoryListBox_->hide();
    FW_BIND(CategoryListBox, CellClick, cellClick);
    // A check box toggled from the keyboard is stored as a click's is.
    fw::connectHandler(QStringLiteral("CategoryListBox_CellAction"), CategoryListBox_->cellAction,
                       [this](int row, int column) {
                           CategoryListBox_CellClick(*CategoryListBox_, row, column, 0, 0);
                       });

    MasterPasswordField_ = named(fw::place(new fw::TextField(this), 252, 194, 170, 22), "MasterPasswordField");
    MasterPasswordField_->setPassword(true);
    MasterPasswordField_->setLimitText(100);
    FW_BIND(MasterPasswordField, TextChange, textChange);
    MasterPasswordTitleText_ =
        label(this, "MasterPasswordTitleText", QStringLiteral("Password To Use:"), 252, 174, 200, 20);

    SetAllButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Set All")), 23, 566, 80, 25), "SetAllButton");
    FW_BIND(SetAllButton, Action, action);
    ClearAllButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Clear All")), 126, 566, 80, 25), "ClearAllButton");
    FW_BIND(ClearAllButton, Action, action);

    UnmaskButton_ = transfer::detail::makeUnmaskButton(this, "UnmaskButton", 428, 191, 26);
    UnmaskButton_->setBackdrop(UnmaskButton_->ButtonUpPict());
    FW_BIND(UnmaskButton, MouseUp, mouseUp);
    FW_BIND(UnmaskButton, MouseDown, mouseDown);
    FW_BIND(UnmaskButton, Action, action);

    // Stays off until the unmask button starts it through toggleUnmask. When it fires, the
    // password field is masked again, which limits how long a password stays readable.
    DisplayPasswordTimer_ = new fw::Timer(this, QStringLiteral("DisplayPasswordTimer"));
    DisplayPasswordTimer_->setPeriod(15000);
    DisplayPasswordTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("DisplayPasswordTimer_Action"), DisplayPasswordTimer_->actionEvent,
                       [this](fw::Timer& timer) { DisplayPasswordTimer_Action(timer); });
    // Besides masking the field, the callback stops the timer, so no run of it is left pending
    // from a password that was being shown.
    maskWhenHidden_ = std::make_unique<lock::MaskWhenHidden>(*this, [this] {
        MasterPasswordField().setPassword(true);
        DisplayPasswordTimer().setMode(fw::Timer::Off);
    });

    ImporterExporterListBox_ = named(fw::place(new fw::ListBox(this, 2), 23, 61, 430, 101), "ImporterExporterListBox");
    ImporterExporterListBox_->setColumnWidths({ 200, 230 });
    ImporterExporterListBox_->setDefaultRowHeight(20);
    // Only a placeholder: rebuildAutoExporterListbox deletes all rows before it adds those of the
    // real jobs.
    ImporterExporterListBox_->addRow(
        QStringList { QStringLiteral("General User"), QStringLiteral("Every 60 Minutes") });
    FW_BIND(ImporterExporterListBox, Change, change);

    PeriodTitleGroupBox_ =
        named(fw::place(new fw::GroupBox(this, QStringLiteral("Export")), 23, 225, 212, 140), "PeriodTitleGroupBox");
    fw::GroupBox* period = PeriodTitleGroupBox_;
    EveryChangeRadioButton_ =
        named(placeIn(period, new fw::RadioButton(period, QStringLiteral("On Every Change")), 36, 307, 180, 20),
              "EveryChangeRadioButton");
    FW_BIND(EveryChangeRadioButton, Action, action);
    ManuallyRadioButton_ =
        named(placeIn(period, new fw::RadioButton(period, QStringLiteral("Manually")), 36, 281, 180, 20),
              "ManuallyRadioButton");
    FW_BIND(ManuallyRadioButton, Action, action);
    EveryMinutesRadioButton_ =
        named(placeIn(period, new fw::RadioButton(period, QStringLiteral("Every")), 36, 253, 70, 20),
              "EveryMinutesRadioButton");
    FW_BIND(EveryMinutesRadioButton, Action, action);
    ImportExportPeriodField_ =
        named(placeIn(period, new fw::TextField(period), 108, 252, 49, 22), "ImportExportPeriodField");
    // The period seen on opening is not this one: rebuildAutoExporterListbox and
    // openAutoDistributionDialog both put 60 here.
    ImportExportPeriodField_->setText(QStringLiteral("30"));
    ImportExportPeriodField_->setLimitText(6);
    FW_BIND(ImportExportPeriodField, TextChange, textChange);
    FW_BIND(ImportExportPeriodField, KeyDown, keyDown);
    StaticText6_ = named(placeIn(period, new fw::Label(period), 163, 253, 62, 20), "StaticText6");
    StaticText6_->setText(QStringLiteral("Minutes"));

    NameField_ = named(fw::place(new fw::TextField(this), 23, 194, 160, 22), "NameField");
    NameField_->setLimitText(100);
    FW_BIND(NameField, TextChange, textChange);
    NameTitleText_ = label(this, "NameTitleText", QStringLiteral("Name Of Exporter:"), 23, 174, 145, 20);

    AddExporterButton_ = named(fw::place(new fw::PushButton(this, QStringLiteral("Add Exporter")), 468, 98, 120, 25),
                               "AddExporterButton");
    FW_BIND(AddExporterButton, Action, action);
    RemoveButton_ =
        named(fw::place(new fw::PushButton(this, QStringLiteral("Remove")), 468, 135, 120, 25), "RemoveButton");
    FW_BIND(RemoveButton, Action, action);
    SaveButton_ = named(fw::place(new fw::PushButton(this, QStringLiteral("Save")), 405, 566, 80, 25), "SaveButton");
    setDefaultButton(SaveButton_);
    FW_BIND(SaveButton, Action, action);

    // A one-shot timer, started by a click on a category and otherwise off. It puts the reading of
    // the check boxes after the click event instead of inside it.
    UpdateTimer_ = new fw::Timer(this, QStringLiteral("UpdateTimer"));
    UpdateTimer_->setPeriod(10);
    UpdateTimer_->setMode(fw::Timer::Off);
    fw::connectHandler(QStringLiteral("UpdateTimer_Action"), UpdateTimer_->actionEvent,
                       [this](fw::Timer& timer) { UpdateTimer_Action(timer); });

    AddImporterButton_ = named(fw::place(new fw::PushButton(this, QStringLiteral("Add Importer")), 468, 61, 120, 25),
                               "AddImporterButton");
    FW_BIND(AddImporterButton, Action, action);

    SrcDstGroupBox_ =
        named(fw::place(new fw::GroupBox(this, QStringLiteral("Destination")), 252, 225, 336, 140), "SrcDstGroupBox");
    fw::GroupBox* target = SrcDstGroupBox_;
    SrcDstURLRadioButton_ =
        named(placeIn(target, new fw::RadioButton(target, QStringLiteral("URL:")), 265, 307, 50, 20),
              "SrcDstURLRadioButton");
    FW_BIND(SrcDstURLRadioButton, Action, action);
    ImportURLField_ = named(placeIn(target, new fw::TextField(target), 371, 306, 202, 22), "ImportURLField");
    ImportURLField_->setLimitText(1000);
    FW_BIND(ImportURLField, TextChange, textChange);
    ImportExportFilePathField_ =
        named(placeIn(target, new fw::TextField(target), 287, 276, 224, 22), "ImportExportFilePathField");
    // Read only, so a path gets here just through the file chooser or from a stored job. That is
    // why the field has no TextChange handler, unlike the URL field.
    ImportExportFilePathField_->setReadOnly(true);
    ImportExportFilePathField_->setLimitText(1000);
}

// The last 12 controls.
void AutoDistributionDialog::CreateControls1()
{
    // Relies on CreateControls0 having made the group box; these controls become its children and
    // take their positions from it.
    fw::GroupBox* target = SrcDstGroupBox_;
    ExportPathSelectButton_ =
        named(placeIn(target, new fw::PushButton(target, QStringLiteral("...")), 523, 274, 50, 25),
              "ExportPathSelectButton");
    FW_BIND(ExportPathSelectButton, Action, action);
    SrcDstFilePathRadioButton_ =
        named(placeIn(target, new fw::RadioButton(target, QStringLiteral("File Path:")), 265, 253, 173, 20),
              "SrcDstFilePathRadioButton");
    FW_BIND(SrcDstFilePathRadioButton, Action, action);
    HTTPTitleText_ = named(placeIn(target, new fw::Label(target), 317, 307, 51, 20), "HTTPTitleText");
    HTTPTitleText_->setText(QStringLiteral("http://"));
    HTTPTitleText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SrcDstQNServerRadioButton_ =
        named(placeIn(target, new fw::RadioButton(target, QStringLiteral("QN Server")), 265, 336, 102, 20),
              "SrcDstQNServerRadioButton");
    SrcDstQNServerRadioButton_->hide();
    FW_BIND(SrcDstQNServerRadioButton, Action, action);

    EnableAutoDistributionCheckBox_ =
        named(fw::place(new fw::CheckBox(this, QStringLiteral("Enable Auto-Distribution")), 23, 14, 193, 20),
              "EnableAutoDistributionCheckBox");
    FW_BIND(EnableAutoDistributionCheckBox, Action, action);
    StatusText_ = label(this, "StatusText", QStringLiteral("Label:"), 230, 535, 358, 20);

    // The central-server controls stay hidden: nothing in this window shows
    // them, and the "Test" button has no action.
    TestQNServerConnectionButton_ = named(fw::place(new fw::PushButton(this, QStringLiteral("Test")), 545, 11, 43, 25),
                                          "TestQNServerConnectionButton");
    TestQNServerConnectionButton_->hide();
    QNServerURLField_ = named(fw::place(new fw::TextField(this), 320, 13, 132, 22), "QNServerURLField");
    QNServerURLField_->setLimitText(1000);
    QNServerURLField_->hide();
    QNServerURLTitleText_ = label(this, "QNServerURLTitleText", QStringLiteral("QN Server URL:"), 228, 14, 89, 20);
    QNServerURLTitleText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QNServerURLTitleText_->hide();
    QNServerPortField_ = named(fw::place(new fw::TextField(this), 495, 13, 42, 22), "QNServerPortField");
    QNServerPortField_->setText(QStringLiteral("8080"));
    QNServerPortField_->setLimitText(1000);
    QNServerPortField_->hide();
    QNServerPortTitleText_ = label(this, "QNServerPortTitleText", QStringLiteral("Port:"), 453, 14, 38, 20);
    QNServerPortTitleText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QNServerPortTitleText_->hide();

    AutoDistPasswordPopupMenu_ = fw::place(new fw::PopupMenu(this), 226, 194, 25, 20);
    AutoDistPasswordPopupMenu_->setObjectName(QStringLiteral("AutoDistPasswordPopupMenu"));
    FW_BIND(AutoDistPasswordPopupMenu, Change, change);
    FW_BIND(AutoDistPasswordPopupMenu, MouseDown, mouseDown);
}

// Every control with help shows its text on the help line while the
// pointer is over it, the three file controls by the kind of job edited.
void AutoDistributionDialog::bindHelp()
{
    // The password pop-up is not in this table and so gets no hover help. A control added here
    // also needs a text under its object name in autoDistributionHelpText.
    QWidget* const controls[] = {
        ImportExportButton_,
        MyCancelButton_,
        CategoryListBox_,
        MasterPasswordField_,
        SetAllButton_,
        ClearAllButton_,
        UnmaskButton_,
        ImporterExporterListBox_,
        EveryChangeRadioButton_,
        ManuallyRadioButton_,
        EveryMinutesRadioButton_,
        ImportExportPeriodField_,
        NameField_,
        AddExporterButton_,
        RemoveButton_,
        SaveButton_,
        AddImporterButton_,
        SrcDstURLRadioButton_,
        ImportURLField_,
        ImportExportFilePathField_,
        ExportPathSelectButton_,
        SrcDstFilePathRadioButton_,
        SrcDstQNServerRadioButton_,
        EnableAutoDistributionCheckBox_,
        TestQNServerConnectionButton_,
        QNServerURLField_,
        QNServerPortField_,
    };
    // A generic lambda, because the enter and exit events belong to each concrete control class
    // and not to QWidget. ExportMode is read when the pointer enters, not when the handler is
    // bound, so the help follows the kind of job being edited at that moment.
    const auto bind = [this](auto* control) {
        const QString name = control->objectName();
        fw::connectHandler(name + QStringLiteral("_MouseEnter"), control->mouseEnter, [this, control, name] {
            helpEnterText(autoDistributionHelpText(name, ExportMode), control->isEnabled());
        });
        fw::connectHandler(name + QStringLiteral("_MouseExit"), control->mouseExit, [this] { helpExitText(); });
    };
    // The casts recover the concrete class that bind needs. A control of a class that is not tried
    // here is passed over without any message, so a new kind of control in the table needs its own
    // branch.
    for (QWidget* w : controls) {
        if (auto* c = dynamic_cast<fw::PushButton*>(w))
            bind(c);
        else if (auto* c = dynamic_cast<fw::TextField*>(w))
            bind(c);
        else if (auto* c = dynamic_cast<fw::RadioButton*>(w))
            bind(c);
        else if (auto* c = dynamic_cast<fw::ListBox*>(w))
            bind(c);
        else if (auto* c = dynamic_cast<fw::CheckBox*>(w))
            bind(c);
        else if (auto* c = dynamic_cast<app::CanvasButtonClass*>(w))
            bind(c);
    }
}

void AutoDistributionDialog::onClose()
{
    // Covers closing by the window's close box; the Save and Cancel handlers call the same steps
    // themselves before they hide the window.
    leavingSteps();
}

// --- Hover help ---

void AutoDistributionDialog::helpEnterText(const QString& text, bool enabled)
{
    // The colour tells whether the control can be used now: the normal help colour when it is
    // enabled, the alert colour when it is not. A colour that is not set in the shell state falls
    // back to black or dark red.
    try {
        HelpText().setText(text);
        const app::ShellState& s = app::state();
        if (enabled)
            HelpText().setTextColor(s.HelpTextColor.isValid() ? s.HelpTextColor : QColor(0, 0, 0));
        else
            HelpText().setTextColor(s.HelpTextAlertColor.isValid() ? s.HelpTextAlertColor : QColor(170, 0, 0));
    } catch (...) {
        store::reportError(QStringLiteral("AutoDistributionDialog.helpEnterText"));
    }
}

void AutoDistributionDialog::helpExitText()
{
    HelpText().setText(QString());
}

// --- Working copies ---

int32_t AutoDistributionDialog::jobCountInWindow() const
{
    // The name array decides how many jobs there are; the other five arrays run parallel to it.
    return int32_t(AIEDImportExportName.count());
}

// Gives -1 when no row is selected or when the row has no job behind it. The edit handlers test
// for this before they index the arrays, so an event that arrives without a selection changes
// nothing.
int32_t AutoDistributionDialog::selectedJob() const
{
    const int32_t i = ImporterExporterListBox().listIndex();
    return i >= 0 && i < jobCountInWindow() ? i : -1;
}

// Gathers one job from the six arrays. An index outside the name array, -1 included, gives no job;
// should one of the other arrays be shorter, its field reads as empty instead of being read past
// the end.
std::optional<DistributionJob> AutoDistributionDialog::workingJob(int32_t index) const
{
    if (index < 0 || index >= jobCountInWindow())
        return std::nullopt;
    const auto field = [index](const fw::Array<QString>& a) { return index < a.count() ? a.at(index) : QString(); };
    return DistributionJob { AIEDImportExportName.at(index),     field(AIEDImportExportType),
                             field(AIEDImportExportEvery),       field(AIEDImportExportPassword),
                             field(AIEDImportExportFilePathURL), field(AIEDImportExportCategories) };
}

// Appends to all six arrays together. They have to stay the same length, because one index
// addresses the same job in each of them.
void AutoDistributionDialog::appendWorkingJob(const DistributionJob& job)
{
    AIEDImportExportName.append(job.name);
    AIEDImportExportType.append(job.type);
    AIEDImportExportEvery.append(job.every);
    AIEDImportExportPassword.append(job.password);
    AIEDImportExportFilePathURL.append(job.location);
    AIEDImportExportCategories.append(job.categories);
}

// The arrays are emptied first, so edits left over from an earlier, cancelled showing are dropped
// and the jobs are not listed twice.
void AutoDistributionDialog::copyImportExportDataToDialog()
{
    try {
        for (fw::Array<QString>* a :
             { &AIEDImportExportName, &AIEDImportExportType, &AIEDImportExportEvery, &AIEDImportExportPassword,
               &AIEDImportExportFilePathURL, &AIEDImportExportCategories })
            *a = fw::Array<QString>();
        const JobListState& j = jobs();
        for (long i = 0; i < j.ImportExportNameArray.count(); ++i)
            appendWorkingJob({ j.ImportExportNameArray.at(i), j.ImportExportTypeArray.at(i),
                               j.ImportExportEveryArray.at(i), j.ImportExportPasswordArray.at(i),
                               j.ImportExportFilePathURLArray.at(i), j.ImportExportCategoriesArray.at(i) });
    } catch (...) {
        store::reportError(QStringLiteral("AutoDistributionDialog.copyImportExportDataToDialog"));
    }
}

// Replaces the shared list by the working copies, in memory only; SaveButton_Action has the file
// written afterwards. The reset must come first, or the jobs would be appended behind the old
// ones.
void AutoDistributionDialog::copyImportExportDataFromDialog()
{
    try {
        resetJobList();
        for (long i = 0; i < AIEDImportExportName.count(); ++i)
            appendJob({ AIEDImportExportName.at(i), AIEDImportExportType.at(i), AIEDImportExportEvery.at(i),
                        AIEDImportExportPassword.at(i), AIEDImportExportFilePathURL.at(i),
                        AIEDImportExportCategories.at(i) });
    } catch (...) {
        store::reportError(QStringLiteral("AutoDistributionDialog.copyImportExportDataFromDialog"));
    }
}

// --- The job list editor ---

void AutoDistributionDialog::setExportMode(bool exportMode)
{
    // Turns the one set of editing controls into an exporter's or an importer's. Only exporters
    // get categories and the "On Every Change" timing, only importers get the URL controls, and
    // the file path controls serve both. The mode is also kept for the file chooser and the hover
    // help, which read it later.
    ExportMode = exportMode;
    NameTitleText().setText(exportMode ? QStringLiteral("Name Of Exporter:") : QStringLiteral("Name Of Importer:"));
    PeriodTitleGroupBox().setCaption(exportMode ? QStringLiteral("Export") : QStringLiteral("Import"));
    SrcDstGroupBox().setCaption(exportMode ? QStringLiteral("Destination") : QStringLiteral("Source"));
    ImportExportButton().setCaption(exportMode ? QStringLiteral("Export Now") : QStringLiteral("Import Now"));
    // The list type is spelled out because the pointers are of different classes, and a plain
    // braced list would not yield a common element type.
    for (QWidget* w : std::initializer_list<QWidget*> { EveryChangeRadioButton_, ExportCategoriesTitleText_,
                                                        CategoryListBox_, SetAllButton_, ClearAllButton_ })
        w->setVisible(exportMode);
    for (QWidget* w : std::initializer_list<QWidget*> { SrcDstURLRadioButton_, HTTPTitleText_, ImportURLField_ })
        w->setVisible(!exportMode);
}

QString AutoDistributionDialog::fixTextLine(const QString& text) const
{
    // The qualification is needed: inside this class the bare name means this method, which would
    // then call itself without end.
    return distribution::fixTextLine(text);
}

// Builds the stored form of the category choice from the check boxes. With "Email" and "Banking"
// checked in that row order, the result is "Email", a tab and "Banking"; with nothing checked it
// is empty.
QString AutoDistributionDialog::getCategoriesList() const
{
    QStringList checked;
    const fw::ListBox& list = CategoryListBox();
    for (int row = 0; row < list.listCount(); ++row)
        if (list.cellCheck(row, 0))
            checked.append(list.cell(row, 0));
    return checked.join(kTab);
}

// Each row is added blank and then filled, because setListboxDescription writes only to a row that
// already exists. LoadingControls stays set throughout, so that neither the changing rows nor the
// default period is taken for an edit.
void AutoDistributionDialog::rebuildAutoExporterListbox()
{
    LoadingControls = true;
    ImporterExporterListBox().deleteAllRows();
    for (int32_t i = 0; i < jobCountInWindow(); ++i) {
        ImporterExporterListBox().addRow(QStringList { QString(), QString() });
        setListboxDescription(i);
    }
    EveryMinutesRadioButton().setValue(true);
    ImportExportPeriodField().setText(QStringLiteral("60"));
    LoadingControls = false;
}

void AutoDistributionDialog::showTargetFile(const QString& location, bool isImport)
{
    // An exporter's file need not exist yet; an importer's must.
    const fw::FolderItem file = transfer::jobLocationFile(location.mid(7));
    if (file.isNil() || (isImport && !file.exists())) {
        ImportExportFilePathField().setText(QString());
        if (isImport)
            store::reportError(QStringLiteral("Error: Import file is missing or inaccessible."));
    } else {
        // The change from colons to slashes is for display; the location stored with the job comes
        // from transfer::jobFileLocation instead.
        ImportExportFilePathField().setText(fw::folderItemPathText(file).replace(u':', u'/'));
    }
    // Puts the cursor at the front with nothing selected, so that a path longer than the field
    // shows from its beginning.
    ImportExportFilePathField().setSelStart(0);
    ImportExportFilePathField().setSelLength(0);
    ImportExportFilePathField().setCursorPosition(0);
}

// Fills the editing controls from one working job. Without a job the fields are emptied and the
// window goes to importer mode. That branch does not set LoadingControls itself, so the flag of
// ImporterExporterListBox_Change covers it.
void AutoDistributionDialog::loadControlsFromData(int32_t index)
{
    const std::optional<DistributionJob> job = workingJob(index);
    if (!job) {
        NameField().setText(QString());
        MasterPasswordField().setText(QString());
        ImportExportPeriodField().setText(QString());
        ImportExportFilePathField().setText(QString());
        ImportURLField().setText(QString());
        setExportMode(false);
        setImportExportButtonEnabled();
        return;
    }
    // Has to be set before the first control changes. Otherwise setting a target radio button
    // could reach clearTarget and wipe the location that is being loaded.
    LoadingControls = true;
    setExportMode(isExporter(*job));
    NameField().setText(job->name);
    MasterPasswordField().setText(job->password);

    const QString head = job->location.left(7);
    const bool isFile = t::eq(head, u"file://");
    if (ExportMode) {
        if (isFile) {
            showTargetFile(job->location, false);
        } else {
            ImportExportFilePathField().setText(QString());
        }
        SrcDstFilePathRadioButton().setValue(true);
    } else if (isFile) {
        showTargetFile(job->location, true);
        ImportURLField().setText(QString());
        SrcDstFilePathRadioButton().setValue(true);
    } else if (t::eq(head, u"http://")) {
        ImportURLField().setText(job->location.mid(7));
        ImportURLField().setCursorPosition(0);
        ImportExportFilePathField().setText(QString());
        SrcDstURLRadioButton().setValue(true);
    } else {
        ImportExportFilePathField().setText(QString());
        ImportURLField().setText(QString());
        SrcDstFilePathRadioButton().setValue(true);
    }

    // Any timing other than the two fixed words is treated as a period in minutes. For "Manually"
    // and "OnEveryChange" the period field is not touched and keeps the number it showed before.
    if (t::eq(job->every, u"Manually")) {
        ManuallyRadioButton().setValue(true);
    } else if (t::eq(job->every, u"OnEveryChange")) {
        EveryChangeRadioButton().setValue(true);
    } else {
        EveryMinutesRadioButton().setValue(true);
        ImportExportPeriodField().setText(timingPeriod(job->every));
    }

    fw::ListBox& list = CategoryListBox();
    // Every row is set, not just the job's own categories, so no check mark is left over from the
    // job shown before.
    for (int row = 0; row < list.listCount(); ++row)
        list.setCellCheck(row, 0, jobCarriesCategory(job->categories, list.cell(row, 0)));

    setImportExportButtonEnabled();
    LoadingControls = false;
}

// Called after each edit to bring the job's row up to date. An index without a job or without a
// row leaves the list as it is, so callers may pass -1. The run button is refreshed in either
// case, because an edit can make a job complete or incomplete.
void AutoDistributionDialog::setListboxDescription(int32_t index)
{
    try {
        const std::optional<DistributionJob> job = workingJob(index);
        if (job && index < ImporterExporterListBox().listCount()) {
            const JobRowText row = jobRowText(*job);
            ImporterExporterListBox().setCell(index, 0, row.name);
            ImporterExporterListBox().setCell(index, 1, row.timing);
        }
        setImportExportButtonEnabled();
    } catch (...) {
        store::reportError(QStringLiteral("AutoDistributionDialog.setListboxDescription"));
    }
}

// Covers the controls that make sense only while a job is selected. The job list, the two Add
// buttons, Save and Cancel are left out, so that a job can still be picked or added. The unmask
// button is hidden rather than greyed, and the run button depends on whether the job is complete.
void AutoDistributionDialog::enableControls(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             NameField_, MasterPasswordField_, AutoDistPasswordPopupMenu_, ImportURLField_, ImportExportFilePathField_,
             ExportPathSelectButton_, EveryMinutesRadioButton_, ImportExportPeriodField_, EveryChangeRadioButton_,
             ManuallyRadioButton_, CategoryListBox_, SetAllButton_, ClearAllButton_, RemoveButton_,
             SrcDstFilePathRadioButton_, SrcDstURLRadioButton_, HTTPTitleText_ })
        w->setEnabled(enabled);
    UnmaskButton().setVisible(enabled);
    setImportExportButtonEnabled();
}

// Compares with the names in the window, so jobs added since it opened and not yet saved count as
// taken too.
QString AutoDistributionDialog::getUniqueName(const QString& base) const
{
    return uniqueJobName(QStringList(AIEDImportExportName.std().begin(), AIEDImportExportName.std().end()), base);
}

// The run button is enabled only for a selected job that isCompleteJob accepts. With no selection,
// workingJob gives no job and the button is disabled.
void AutoDistributionDialog::setImportExportButtonEnabled()
{
    const std::optional<DistributionJob> job = workingJob(ImporterExporterListBox().listIndex());
    ImportExportButton().setEnabled(job && isCompleteJob(*job));
}

void AutoDistributionDialog::ImporterExporterListBox_Change(fw::ListBox& list)
{
    if (LoadingControls)
        return;
    const int32_t i = list.listIndex();
    // Set here as well because loadControlsFromData leaves the flag alone when there is no job,
    // and the fields it empties then would otherwise report edits.
    LoadingControls = true;
    loadControlsFromData(i);
    LoadingControls = false;
    enableControls(i >= 0);
}

// Stores the timing only when the button is switched on, so a button that reports being switched
// off cannot overwrite the timing just chosen.
void AutoDistributionDialog::setTimingFromRadio(const fw::RadioButton& button, const QString& timing)
{
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0 || !button.value())
        return;
    AIEDImportExportEvery[i] = timing;
    setListboxDescription(i);
}

void AutoDistributionDialog::EveryChangeRadioButton_Action(fw::RadioButton& button)
{
    setTimingFromRadio(button, QStringLiteral("OnEveryChange"));
}

void AutoDistributionDialog::ManuallyRadioButton_Action(fw::RadioButton& button)
{
    setTimingFromRadio(button, QStringLiteral("Manually"));
}

void AutoDistributionDialog::EveryMinutesRadioButton_Action(fw::RadioButton& button)
{
    // The field's lower limit holds on this path too, so an emptied field
    // gives a job that still runs.
    setTimingFromRadio(button, periodTiming(ImportExportPeriodField().text()));
}

// A number typed while "Manually" or "On Every Change" is chosen does not alter the job. It is
// picked up later, when the "Every" button is chosen and its handler reads this field.
void AutoDistributionDialog::ImportExportPeriodField_TextChange(fw::TextField& field)
{
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0 || !EveryMinutesRadioButton().value())
        return;
    AIEDImportExportEvery[i] = periodTiming(field.text());
    setListboxDescription(i);
}

// Answers false for keys that may pass, namely the digits, control keys and the keys that press
// the default button, and true for all others, so letters and signs are held back from the field.
bool AutoDistributionDialog::ImportExportPeriodField_KeyDown(fw::TextField&, const QString& key)
{
    const bool digit = key.size() == 1 && key.at(0) >= u'0' && key.at(0) <= u'9';
    return !(digit || app::itsAControlKey(key) || app::pressesTheDefaultButton(key));
}

void AutoDistributionDialog::NameField_TextChange(fw::TextField& field)
{
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0)
        return;
    // A name that isAcceptableJobName refuses is not stored: the job and its row keep the last
    // accepted name while the field goes on showing what was typed.
    const QString text = field.text();
    if (!isAcceptableJobName(QStringList(AIEDImportExportName.std().begin(), AIEDImportExportName.std().end()), i,
                             text))
        return;
    AIEDImportExportName[i] = text;
    setListboxDescription(i);
}

// The job goes into the arrays before its row is selected, because the selection makes
// ImporterExporterListBox_Change load the job from them. All categories except the reserved one
// are checked, and that choice is stored with the new job at once.
void AutoDistributionDialog::AddExporterButton_Action(fw::PushButton&)
{
    const QString name = getUniqueName(QStringLiteral("Untitled"));
    appendWorkingJob(newExporterJob(name, store::state().MasterPassword, QString()));
    fw::ListBox& list = CategoryListBox();
    for (int row = 0; row < list.listCount(); ++row)
        list.setCellCheck(row, 0, !t::eq(list.cell(row, 0), kReservedCategory));
    const int32_t last = jobCountInWindow() - 1;
    AIEDImportExportCategories[last] = getCategoriesList();
    // The previously selected job is still the selected one here. Without the flag, switching this
    // button could run clearTarget and empty that job's location.
    LoadingControls = true;
    SrcDstFilePathRadioButton().setValue(true);
    LoadingControls = false;
    setExportMode(true);
    ImporterExporterListBox().addRow(QStringList { QString(), QString() });
    setListboxDescription(last);
    ImporterExporterListBox().setListIndex(ImporterExporterListBox().lastIndex());
}

// Same order as for an exporter: job, row, description, then the selection that loads the
// controls. An importer has no categories to choose, so the check boxes are left alone.
void AutoDistributionDialog::AddImporterButton_Action(fw::PushButton&)
{
    appendWorkingJob(newImporterJob(getUniqueName(QStringLiteral("Untitled")), store::state().MasterPassword));
    setExportMode(false);
    ImporterExporterListBox().addRow(QStringList { QString(), QString() });
    setListboxDescription(jobCountInWindow() - 1);
    ImporterExporterListBox().setListIndex(ImporterExporterListBox().lastIndex());
}

void AutoDistributionDialog::RemoveButton_Action(fw::PushButton&)
{
    const int32_t i = selectedJob();
    if (i < 0)
        return;
    // The index is removed from all six arrays, and before the row goes. The rows and the arrays
    // must match again by the time the list reports its change, or a later row would show one job
    // and edit another.
    for (fw::Array<QString>* a :
         { &AIEDImportExportName, &AIEDImportExportType, &AIEDImportExportEvery, &AIEDImportExportPassword,
           &AIEDImportExportFilePathURL, &AIEDImportExportCategories })
        a->remove(i);
    // The list reports the lost selection, which empties and disables the
    // editing controls.
    ImporterExporterListBox().removeRow(i);
}

// --- Targets, categories and password ---

void AutoDistributionDialog::clearTarget()
{
    // File path and URL share one location per job, so choosing another kind of target discards
    // the old one. While a job is being loaded this does nothing, since loading sets the same
    // radio buttons.
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0)
        return;
    ImportExportFilePathField().setText(QString());
    ImportURLField().setText(QString());
    // Comes after the fields are emptied, so the location ends up empty whatever
    // ImportURLField_TextChange stored when its field was cleared.
    AIEDImportExportFilePathURL[i] = QString();
    setListboxDescription(i);
}

void AutoDistributionDialog::SrcDstFilePathRadioButton_Action(fw::RadioButton&)
{
    clearTarget();
}

void AutoDistributionDialog::SrcDstURLRadioButton_Action(fw::RadioButton&)
{
    clearTarget();
}

void AutoDistributionDialog::SrcDstQNServerRadioButton_Action(fw::RadioButton&)
{
    clearTarget();
}

void AutoDistributionDialog::ImportURLField_TextChange(fw::TextField& field)
{
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0)
        return;
    AIEDImportExportFilePathURL[i] = webLocation(field.text());
    setListboxDescription(i);
}

void AutoDistributionDialog::ExportPathSelectButton_Action(fw::PushButton&)
{
    const int32_t i = selectedJob();
    if (i < 0)
        return;
    // An exporter picks a place to save, with the job's name proposed: a job called "Sales"
    // proposes "Sales.qnd". An importer picks an existing file of the distribution type.
    fw::FileChooserRequest request;
    if (ExportMode) {
        request.mode = fw::FileChooserRequest::Mode::Save;
        request.proposedName = AIEDImportExportName.at(i) + QStringLiteral(".qnd");
    } else {
        request.mode = fw::FileChooserRequest::Mode::Open;
        request.filter = mainwindow::fileTypeFilter(QStringLiteral("QN_encrypted_dist"));
    }
    // No path comes back when the user cancels the chooser; the job then keeps its earlier
    // location.
    const std::optional<QString> path = fw::chooseFile(request);
    if (!path)
        return;
    // A destination chosen is not deleted here: the save dialog has asked
    // about replacing it, and the export replaces it whole when it runs.
    const fw::FolderItem file(*path);
    AIEDImportExportFilePathURL[i] = transfer::jobFileLocation(file);
    ImportExportFilePathField().setText(fw::folderItemPathText(file).replace(u':', u'/'));
    setListboxDescription(i);
}

bool AutoDistributionDialog::CategoryListBox_CellClick(fw::ListBox&, int, int column, int, int)
{
    // Only starts the timer; the check boxes are read in UpdateTimer_Action, once this event is
    // over. A click while no job is selected, or while controls are being loaded, stores nothing.
    if (!LoadingControls && selectedJob() >= 0 && column == 0)
        UpdateTimer().setMode(fw::Timer::Single);
    return false;
}

void AutoDistributionDialog::UpdateTimer_Action(fw::Timer&)
{
    // The selection is looked up again because the job may have been removed between the click and
    // this call.
    const int32_t i = selectedJob();
    if (i < 0)
        return;
    AIEDImportExportCategories[i] = getCategoriesList();
    setListboxDescription(i);
}

// Serves both buttons. The reserved category stays unchecked even for "Set All", just as it does
// for a new exporter.
void AutoDistributionDialog::setCategoryCheckboxes(bool on)
{
    fw::ListBox& list = CategoryListBox();
    for (int row = 0; row < list.listCount(); ++row)
        list.setCellCheck(row, 0, on && !t::eq(list.cell(row, 0), kReservedCategory));
    const int32_t i = ImporterExporterListBox().listIndex();
    // Stored directly, without the timer that a click needs, because the boxes were set by the
    // loop above and already hold their new state.
    if (i >= 0 && i < jobCountInWindow())
        AIEDImportExportCategories[i] = getCategoriesList();
    setListboxDescription(i);
}

void AutoDistributionDialog::SetAllButton_Action(fw::PushButton&)
{
    setCategoryCheckboxes(true);
}

void AutoDistributionDialog::ClearAllButton_Action(fw::PushButton&)
{
    setCategoryCheckboxes(false);
}

void AutoDistributionDialog::MasterPasswordField_TextChange(fw::TextField& field)
{
    const int32_t i = selectedJob();
    if (LoadingControls || i < 0)
        return;
    AIEDImportExportPassword[i] = field.text();
    setListboxDescription(i);
}

// Marks the next change of the menu as the user's own. Changes made by code, as when the menu is
// filled on opening, come without this mark and are ignored by the Change handler.
bool AutoDistributionDialog::AutoDistPasswordPopupMenu_MouseDown(fw::PopupMenu&, int, int)
{
    isMouseHitAutoDistPopup = true;
    return false;
}

void AutoDistributionDialog::AutoDistPasswordPopupMenu_Change(fw::PopupMenu& menu)
{
    if (!isMouseHitAutoDistPopup)
        return;
    isMouseHitAutoDistPopup = false;
    const store::StoreState& s = store::state();
    const QString chosen = menu.text();
    // The pop-up lists live services only, and a deletion mark of the same
    // name holds an old password: it is skipped.
    for (const store::ServiceRecordClass& service : s.Services) {
        if (store::isLiveService(service) && t::eq(service.ServiceName, chosen)) {
            // Setting the field is enough: its TextChange handler stores the password with the
            // selected job and refreshes the row.
            MasterPasswordField().setText(service.ServicePassword);
            return;
        }
    }
}

bool AutoDistributionDialog::UnmaskButton_MouseDown(app::CanvasButtonClass& button, int x, int y)
{
    return button.setButtonDownPict(x, y);
}

void AutoDistributionDialog::UnmaskButton_MouseUp(app::CanvasButtonClass& button, int x, int y)
{
    button.setButtonUpPict(x, y);
}

void AutoDistributionDialog::UnmaskButton_Action(app::CanvasButtonClass&)
{
    transfer::detail::toggleUnmask(MasterPasswordField(), DisplayPasswordTimer(), false);
}

void AutoDistributionDialog::displayPWTimerAction()
{
    MasterPasswordField().setPassword(true);
}

void AutoDistributionDialog::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

// Run at each opening, so categories added or renamed since then appear. "All" gets no row. The
// rows start out checked, and loading a job or adding an exporter sets them anew.
void AutoDistributionDialog::buildCategoryList()
{
    fw::ListBox& list = CategoryListBox();
    list.deleteAllRows();
    for (const QString& category : store::state().CategoryNameArray) {
        if (t::eq(category, u"All"))
            continue;
        const int row = list.addRow(category);
        list.setCellType(row, 0, fw::ListBox::CellType::CheckBox);
        list.setCellCheck(row, 0, true);
    }
}

// --- Opening, saving and running jobs now ---

void AutoDistributionDialog::leavingSteps()
{
    // Undoes what openAutoDistributionDialog set up and is shared by Save, Cancel and the close
    // box. The stamps and names gathered for imports and exports are dropped and the current job
    // request is ended. The open flag is cleared before the timer is resynchronised, so the
    // scheduler no longer finds the dialog marked as open.
    transfer::TransferState& ts = transfer::state();
    ts.ImportedStampList.clear();
    ts.ExportedJobNameArray.clear();
    transfer::endJobRequest();
    ts.isModalDialogOpen = false;
    transfer::resyncQuarterMinuteTimer();
}

// The shared list takes the edits even if the file cannot be written. The error is kept and
// reported only after the window is hidden, so the message does not appear behind or on top of a
// modal window. An empty result means there is nothing to report.
void AutoDistributionDialog::SaveButton_Action(fw::PushButton&)
{
    copyImportExportDataFromDialog();
    const QString error = saveImportExportPrefs();
    leavingSteps();
    hide();
    if (!error.isEmpty())
        store::reportError(QStringLiteral("The auto-distribution settings could not be saved.") + QChar(13) + QChar(13)
                           + error);
}

// The working copies are simply left behind; the next opening overwrites them from the shared
// list.
void AutoDistributionDialog::MyCancelButton_Action(fw::PushButton&)
{
    leavingSteps();
    hide();
}

void AutoDistributionDialog::EnableAutoDistributionCheckBox_Action(fw::CheckBox& box)
{
    // Written straight to the store state, not to the working copies, so it takes effect without
    // Save.
    store::state().EnableAutoDistribution = box.value();
}

void AutoDistributionDialog::ImportExportButton_Action(fw::PushButton&)
{
    const int32_t i = ImporterExporterListBox().listIndex();
    if (i < 0)
        return;
    // Emptied first, so that the text of an earlier run is not taken for the result of this one.
    StatusText().setText(QString());
    transfer::runDistributionJob(i, false);
}

AutoDistributionDialog& autoDistributionDialogInstance()
{
    return fw::instance<AutoDistributionDialog>();
}

// Prepares the window and then shows it. The online sync jobs are removed first because the copy
// takes the list as it stands. No row is selected after the rebuild, so the editing controls start
// disabled and the values set on them below reach no job.
void openAutoDistributionDialog()
{
    removeOnlineSyncJobs();
    AutoDistributionDialog& w = autoDistributionDialogInstance();
    w.setExportMode(true);
    w.copyImportExportDataToDialog();
    w.rebuildAutoExporterListbox();
    w.enableControls(false);
    w.buildCategoryList();
    w.setExportMode(false);
    w.NameField().setText(QString());
    w.MasterPasswordField().setText(QString());
    w.ImportURLField().setText(QString());
    w.ImportExportFilePathField().setText(QString());
    w.ImportExportPeriodField().setText(QStringLiteral("60"));
    w.EveryChangeRadioButton().setValue(true);
    w.SrcDstFilePathRadioButton().setValue(true);

    fw::PopupMenu& popup = w.AutoDistPasswordPopupMenu();
    popup.deleteAllRows();
    // Offers only entries of the reserved category whose update time is above zero; an empty or
    // non-numeric time counts as 0 and is left out.
    for (const store::ServiceRecordClass& service : store::state().Services)
        if (t::eq(service.ServiceCategory, kReservedCategory) && fw::val(service.ServiceUpdateTime) > 0)
            popup.addRow(service.ServiceName);

    const mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    w.setLeft(main.left() + 20);
    w.setTop(main.top() + 20);

    // Stops scheduled runs and empties the queue, so that no waiting job starts while the list is
    // being edited. The counters go back to zero, so the minutes are counted afresh afterwards.
    transfer::quarterMinuteTimer().setMode(fw::Timer::Off);
    transfer::JobQueueState& q = transfer::jobQueue();
    q.DistributionJobQueue.clear();
    q.MinuteCounter = 0;
    q.QuarterMinuteCounter = 0;
    transfer::links().shell->setAutoLockSuspended(true);
    // Has to be set before showModal, because from that call on the window is in use and its
    // handlers run.
    transfer::state().isModalDialogOpen = true;
    w.StatusText().setText(QString());
    fw::showModal(w);
}

} // namespace distribution
