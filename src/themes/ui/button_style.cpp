#include "themes/ui/button_style.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/utilities.h"
#include "distribution/ui/auto_distribution_dialog.h"
#include "editor/ui/add_service_dialog.h"
#include "floater/ui/floater_window.h"
#include "framework/text/text.h"
#include "info/ui/message_windows.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/ui/group_admin_dialog.h"
#include "store/links.h"
#include "store/store_state.h"
#include "sync/ui/online_sync_dialog.h"
#include "transfer/ui/import_export_dialog.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace themes {

namespace t = fw::text;

namespace {

using Accessor = std::shared_ptr<fw::Picture> (*)();

// One picture of every style: the Aqua ("mac"), Sketch and WinXP accessors
// of the bundled files and the file name in a custom set.
struct PictureFiles {
    Accessor aqua;
    Accessor sketch;
    Accessor winXP;
    const char* customFile;
};

#define QW_FILES(name, custom)                                                                                         \
    {                                                                                                                  \
        app::name##macPicture, app::name##sketchPicture, app::name##Picture, custom                                    \
    }
// By StylePicture.
const PictureFiles kPictureFiles[] = {
    QW_FILES(target, "target26x27.png"),
    QW_FILES(uporganizeservice, "organizeservices31x31.png"),
    QW_FILES(upgoweb, "goweb25x25.png"),
    QW_FILES(uptextclip, "textclip25x25.png"),
    QW_FILES(upuserbig, "user25x25.png"),
    QW_FILES(uppasswordbig, "password25x25.png"),
    QW_FILES(uplockbig, "lock25x25.png"),
    QW_FILES(upminimize2, "minimize25x25.png"),
    QW_FILES(upmaximize2, "maximize25x25.png"),
    QW_FILES(upaddservice, "addservice31x31.png"),
    QW_FILES(upeditservice, "editservice31x31.png"),
    QW_FILES(upremoveservice, "removeservice31x31.png"),
    QW_FILES(upkeys, "key31x31.png"),
    QW_FILES(uplook, "unmask25x25.png"),
    QW_FILES(upgeneratepassword, "generatepassword25x25.png"),
    QW_FILES(uppasswordhelp, "help25x25.png"),
    QW_FILES(exporticon, "export16x16.png"),
    QW_FILES(importicon, "import16x16.png"),
};
#undef QW_FILES
static_assert(std::size(kPictureFiles) == std::size_t(StylePicture::Import) + 1);

enum class Style { Aqua, Sketch, WinXP, Custom };

// Where a style's pictures come from: a built-in style, or a custom set.
struct PictureSource {
    Style style = Style::WinXP;
    const ButtonSetPictures* set = nullptr;
};

std::shared_ptr<fw::Picture> pictureOf(const PictureSource& source, StylePicture which)
{
    const PictureFiles& files = kPictureFiles[std::size_t(which)];
    switch (source.style) {
    case Style::Aqua: return files.aqua();
    case Style::Sketch: return files.sketch();
    case Style::WinXP: return files.winXP();
    case Style::Custom: break;
    }
    return source.set->picture(QString::fromLatin1(files.customFile));
}

// A built-in style's name always means the built-in style, also when a
// custom set carries the same name.
bool builtInStyle(const QString& name, Style& style)
{
    if (t::eq(name, u"Aqua"))
        style = Style::Aqua;
    else if (t::eq(name, u"Sketch"))
        style = Style::Sketch;
    else if (t::eq(name, u"WinXP"))
        style = Style::WinXP;
    else
        return false;
    return true;
}

// Falls back to "WinXP": the style, and the menu's row, which must not apply
// the style again. The flag is cleared afterwards whether or not the
// selection raised the menu's Change (a row that was already selected raises
// none), so it never swallows the user's next choice.
void fallBackToWinXP(fw::PopupMenu& menu)
{
    store::state().ButtonStyle = QStringLiteral("WinXP");
    state().isButtonStyleChangeSuppressed = true;
    app::selectPopupItemByText(&menu, store::state().ButtonStyle);
    state().isButtonStyleChangeSuppressed = false;
}

PictureSource resolveAppliedStyle()
{
    PictureSource source;
    if (builtInStyle(store::state().ButtonStyle, source.style))
        return source;
    // A custom style takes the set that the menu shows.
    fw::PopupMenu& menu = prefs::preferencesDialogInstance().ButtonStyleMenu();
    source.set = getCustomButtonSet(menu.text());
    if (!source.set) {
        fallBackToWinXP(menu);
        source.style = Style::WinXP;
        return source;
    }
    source.style = Style::Custom;
    return source;
}

// One row of the style table: how to reach the control (its window afresh
// each time, created hidden when not open) and which picture it takes. A
// drop box shows the picture as it is; a button gets padded copies.
struct StyleRow {
    fw::Canvas& (*dropBox)();
    fw::PictureButton& (*button)();
    StylePicture (*picture)();
};

void setButtonPictures(fw::PictureButton& button, const std::shared_ptr<fw::Picture>& picture)
{
    // Up and backdrop hold the picture one pixel lower and further right
    // than the pressed look; each assignment is a picture of its own.
    button.setUpPicture(makeTransparentButtonPicture(picture, true));
    button.setBackdrop(makeTransparentButtonPicture(picture, true));
    button.setDownPicture(makeTransparentButtonPicture(picture, false));
}

void applyRow(const StyleRow& row, const PictureSource& source)
{
    const auto picture = pictureOf(source, row.picture());
    if (row.dropBox) {
        row.dropBox().setBackdrop(picture);
        return;
    }
    setButtonPictures(row.button(), picture);
}

StylePicture mainExpandPicture()
{
    return app::state().FloaterAvailable || store::state().MainWindowExpanded ? StylePicture::Minimize
                                                                              : StylePicture::Maximize;
}

#define QW_DROP_BOX(window, control)                                                                                   \
    StyleRow                                                                                                           \
    {                                                                                                                  \
        []() -> fw::Canvas& { return window().control(); }, nullptr, []() { return StylePicture::Target; }             \
    }
#define QW_ROW(window, control, picture)                                                                               \
    StyleRow                                                                                                           \
    {                                                                                                                  \
        nullptr, []() -> fw::PictureButton& { return window().control(); }, []() { return picture; }                   \
    }
#define QW_BUTTON(window, control, picture) QW_ROW(window, control, StylePicture::picture)

// The style table, in the order it is worked.
const StyleRow kStyleRows[] = {
    QW_DROP_BOX(mainwindow::mainWindowInstance, DropCanvas),
    QW_DROP_BOX(floater::floaterWindowInstance, DropCanvas),
    QW_BUTTON(mainwindow::mainWindowInstance, OrganizeServiceButton, Organize),
    QW_BUTTON(mainwindow::mainWindowInstance, WebButton, Web),
    QW_BUTTON(mainwindow::mainWindowInstance, TextclipButton, Textclip),
    QW_BUTTON(mainwindow::mainWindowInstance, UsernameClipBButton, User),
    QW_BUTTON(mainwindow::mainWindowInstance, PasswordClipBButton, Password),
    QW_BUTTON(mainwindow::mainWindowInstance, LockButton, Lock),
    QW_ROW(mainwindow::mainWindowInstance, ExpandButton, mainExpandPicture()),
    QW_BUTTON(mainwindow::mainWindowInstance, AddButton, Add),
    QW_BUTTON(mainwindow::mainWindowInstance, EditButton, Edit),
    QW_BUTTON(mainwindow::mainWindowInstance, RemoveButton, Remove),
    QW_BUTTON(mainwindow::mainWindowInstance, MasterPasswordButton, Key),
    QW_BUTTON(mainwindow::mainWindowInstance, UnmaskButton, Unmask),
    QW_BUTTON(floater::floaterWindowInstance, WebButton, Web),
    QW_BUTTON(floater::floaterWindowInstance, TextclipButton, Textclip),
    QW_BUTTON(floater::floaterWindowInstance, UsernameClipBButton, User),
    QW_BUTTON(floater::floaterWindowInstance, PasswordClipBButton, Password),
    QW_BUTTON(floater::floaterWindowInstance, LockButton, Lock),
    QW_BUTTON(floater::floaterWindowInstance, ExpandButton, Maximize),
    QW_BUTTON(lock::masterPasswordDialogInstance, MasterPasswordRecoveryButton, Key),
    QW_BUTTON(editor::addServiceDialogInstance, DisplayPasswordButton, Unmask),
    QW_BUTTON(editor::addServiceDialogInstance, GenerateRandomButton, Generate),
    QW_BUTTON(lock::masterRecoveryEntryDialogInstance, DisplayPasswordButton, Unmask),
    QW_BUTTON(lock::masterRecoveryEntryDialogInstance, PasswordAdviceURLButton, Help),
    QW_BUTTON(distribution::autoDistributionDialogInstance, UnmaskButton, Unmask),
    QW_BUTTON(transfer::importExportDialogInstance, UnmaskButton, Unmask),
    QW_BUTTON(transfer::importQNDataDialogInstance, UnmaskButton, Unmask),
    QW_BUTTON(onlinesync::onlineSyncDialogInstance, DisplayPasswordButton, Unmask),
    QW_BUTTON(onlinesync::onlineSyncDialogInstance, DisplayEncryptPasswordButton, Unmask),
    QW_BUTTON(server::groupAdminDialogInstance, AddGroupButton, Add),
    QW_BUTTON(server::groupAdminDialogInstance, EditGroupButton, Edit),
    QW_BUTTON(server::groupAdminDialogInstance, RemoveGroupButton, Remove),
    QW_BUTTON(server::groupAdminDialogInstance, AddUserButton, Add),
    QW_BUTTON(server::groupAdminDialogInstance, EditUserButton, Edit),
    QW_BUTTON(server::groupAdminDialogInstance, RemoveUserButton, Remove),
};
#undef QW_BUTTON
#undef QW_ROW
#undef QW_DROP_BOX

// One popup of the control-height table.
using PopupAccessor = fw::PopupMenu& (*)();
#define QW_POPUP(window, control) []() -> fw::PopupMenu& { return window().control(); }
const PopupAccessor kHeightRows[] = {
    QW_POPUP(mainwindow::mainWindowInstance, CategoryPopupMenu),
    QW_POPUP(mainwindow::mainWindowInstance, ServiceMenu),
    QW_POPUP(floater::floaterWindowInstance, CategoryPopupMenu),
    QW_POPUP(floater::floaterWindowInstance, ServiceMenu),
    QW_POPUP(editor::addServiceDialogInstance, UsernameTypeMenu),
    QW_POPUP(editor::addServiceDialogInstance, PasswordTypeMenu),
    QW_POPUP(prefs::preferencesDialogInstance, SkinMenu),
    QW_POPUP(prefs::preferencesDialogInstance, ButtonStyleMenu),
    QW_POPUP(lock::masterPasswordDialogInstance, UserAccountPopupMenu),
    QW_POPUP(transfer::importExportDialogInstance, FormatMenu),
    QW_POPUP(onlinesync::onlineSyncDialogInstance, SyncTimePopupMenu),
};
#undef QW_POPUP

// A set's file decoded, and the size it was found to have (invalid when it
// is no picture).
struct DecodedFile {
    std::shared_ptr<fw::Picture> picture;
    QSize size;
};

// A file whose header gives another size than its name is not decoded at
// all, so a small file cannot make the loader unpack a huge image; it is
// judged by that size.
DecodedFile decodeButtonSetFile(std::size_t index, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize declared = reader.size();
    if (declared.isValid() && declared != sizeFromButtonSetFileName(buttonSetFileNames()[index]))
        return { nullptr, declared };
    DecodedFile decoded { fw::Picture::fromData(bytes), QSize() };
    if (decoded.picture)
        decoded.size = QSize(decoded.picture->width(), decoded.picture->height());
    return decoded;
}

// The pictures of one set folder, or null when any of them is missing or
// not the size its name gives; the reasons go to the monitor.
std::shared_ptr<const ButtonSetPictures> readButtonSet(const fw::FolderItem& folder)
{
    const ButtonSetFiles files = readButtonSetFiles(folder);
    auto set = std::make_shared<ButtonSetPictures>();
    std::array<ButtonSetFileOutcome, kButtonSetFileCount> outcomes {};
    bool accepted = true;
    for (std::size_t i = 0; i < kButtonSetFileCount; ++i) {
        DecodedFile decoded = decodeButtonSetFile(i, files[i]);
        outcomes[i] = judgeButtonSetPicture(i, decoded.size);
        if (outcomes[i] == ButtonSetFileOutcome::Accepted && decoded.picture) {
            decoded.picture->setTransparent(1);
            set->pictures[i] = std::move(decoded.picture);
        } else {
            accepted = false;
        }
    }
    if (accepted)
        return set;
    // Lines reach the monitor only while it is shown; it is not made for them.
    if (app::MonitorDialog* monitor = fw::findWindow<app::MonitorDialog>())
        for (const QString& line : buttonSetRejectionLines(outcomes))
            monitor->WriteMessage(true, line);
    return nullptr;
}

} // namespace

std::shared_ptr<fw::Picture> ButtonSetPictures::picture(const QString& fileName) const
{
    const int index = buttonSetFileIndex(fileName);
    return index < 0 ? nullptr : pictures[std::size_t(index)];
}

ThemeState& state()
{
    static ThemeState s;
    return s;
}

void resetState()
{
    state() = ThemeState();
}

std::shared_ptr<fw::Picture> makeTransparentButtonPicture(const std::shared_ptr<fw::Picture>& source, bool offset)
{
    if (!source)
        return nullptr;
    auto picture = std::make_shared<fw::Picture>(source->width() + 1, source->height() + 1);
    const int at = offset ? 1 : 0;
    picture->paint([&](QPainter& painter) { painter.drawImage(at, at, source->image()); });
    picture->setTransparent(1);
    return picture;
}

const ButtonSetPictures* getCustomButtonSet(const QString& name)
{
    const ThemeState& s = state();
    for (qsizetype i = 0; i < s.ButtonSetNameArray.size(); ++i)
        if (t::eq(s.ButtonSetNameArray[i], name))
            return s.ButtonSetPicturesArray[std::size_t(i)].get();
    return nullptr;
}

bool hasCustomButtonSet(const QString& name)
{
    return getCustomButtonSet(name) != nullptr;
}

void loadCustomButtonSets()
{
    ThemeState& s = state();
    for (const fw::FolderItem& folder : buttonSetFolders(app::state().ButtonSetsFolder)) {
        if (auto set = readButtonSet(folder)) {
            s.ButtonSetNameArray.append(folder.name());
            s.ButtonSetPicturesArray.push_back(std::move(set));
        }
    }
    listCustomButtonSets(prefs::preferencesDialogInstance().ButtonStyleMenu());
}

void listCustomButtonSets(fw::PopupMenu& menu)
{
    constexpr int kBuiltInRows = 3;
    const QStringList& names = state().ButtonSetNameArray;
    QStringList listed;
    for (int row = kBuiltInRows; row < menu.listCount(); ++row)
        listed << menu.list(row);
    if (listed == names)
        return;
    // Removing the selected row raises the menu's Change; the style stays
    // as it is, and the row of the same name is selected again below.
    const QString selected = menu.listIndex() >= kBuiltInRows ? menu.text() : QString();
    ThemeState& theme = state();
    while (menu.listCount() > kBuiltInRows) {
        theme.isButtonStyleChangeSuppressed = menu.listIndex() == menu.listCount() - 1;
        menu.removeRow(menu.listCount() - 1);
        theme.isButtonStyleChangeSuppressed = false;
    }
    menu.addRows(names);
    if (!selected.isEmpty() && names.contains(selected)) {
        theme.isButtonStyleChangeSuppressed = true;
        menu.setListIndex(kBuiltInRows + int(names.indexOf(selected)));
        theme.isButtonStyleChangeSuppressed = false;
    }
}

void applyButtonStyle()
{
    const PictureSource source = resolveAppliedStyle();
    for (const StyleRow& row : kStyleRows)
        applyRow(row, source);
}

std::shared_ptr<fw::Picture> currentStylePicture(StylePicture which)
{
    QString& style = store::state().ButtonStyle;
    PictureSource source;
    if (!builtInStyle(style, source.style)) {
        source.set = getCustomButtonSet(style);
        if (source.set) {
            source.style = Style::Custom;
        } else {
            style = QStringLiteral("WinXP");
            store::links().preferences->selectButtonStyle(style);
        }
    }
    return pictureOf(source, which);
}

void applyStylePicture(fw::PictureButton& button, StylePicture which)
{
    setButtonPictures(button, currentStylePicture(which));
}

void applyTextSizes()
{
    constexpr int kSize = 12;
    auto main = []() -> mainwindow::MainWindow& { return mainwindow::mainWindowInstance(); };
    main().VersionText().setTextSize(kSize);
    main().UsernameTitleText().setTextSize(kSize);
    main().UsernameText().setTextSize(kSize);
    main().PasswordTitleText().setTextSize(kSize);
    main().PasswordText().setTextSize(kSize);
    main().HelpText().setTextSize(kSize);
    main().CategoryPopupMenu().setTextSize(kSize);
    main().ServiceMenu().setTextSize(kSize);
    floater::floaterWindowInstance().CategoryPopupMenu().setTextSize(kSize);
    floater::floaterWindowInstance().ServiceMenu().setTextSize(kSize);
    info::generalMessageDialogInstance().MessageText().setTextSize(kSize);
    info::generalMessageDialogInstance().OKButton().setTextSize(kSize);
}

void applyControlHeights()
{
    constexpr int kRise = 3;
    constexpr int kHeight = 25;
    for (const PopupAccessor popup : kHeightRows) {
        popup().move(popup().x(), popup().y() - kRise);
        popup().resize(popup().width(), kHeight);
    }
}

} // namespace themes
