#include "themes/ui/button_style.h"

#include <QPainter>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "app/ui/utilities.h"
#include "editor/ui/add_service_dialog.h"
#include "floater/ui/floater_window.h"
#include "framework/text/text.h"
#include "info/ui/message_windows.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/store_state.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace themes {

namespace t = fw::text;

namespace {

using Accessor = std::shared_ptr<fw::Picture> (*)();

// One picture of a built-in style: its WinXP, Aqua ("mac") and Sketch
// accessors.
struct StylePicture {
    Accessor winxp;
    Accessor aqua;
    Accessor sketch;
};

#define QW_STYLE(name)                                                                                                 \
    StylePicture                                                                                                       \
    {                                                                                                                  \
        app::name##Picture, app::name##macPicture, app::name##sketchPicture                                            \
    }
const StylePicture kTarget = QW_STYLE(target);
const StylePicture kOrganize = QW_STYLE(uporganizeservice);
const StylePicture kWeb = QW_STYLE(upgoweb);
const StylePicture kTextclip = QW_STYLE(uptextclip);
const StylePicture kUser = QW_STYLE(upuserbig);
const StylePicture kPassword = QW_STYLE(uppasswordbig);
const StylePicture kLock = QW_STYLE(uplockbig);
const StylePicture kMinimize = QW_STYLE(upminimize2);
const StylePicture kMaximize = QW_STYLE(upmaximize2);
const StylePicture kAdd = QW_STYLE(upaddservice);
const StylePicture kEdit = QW_STYLE(upeditservice);
const StylePicture kRemove = QW_STYLE(upremoveservice);
const StylePicture kKey = QW_STYLE(upkeys);
const StylePicture kUnmask = QW_STYLE(uplook);
const StylePicture kGenerate = QW_STYLE(upgeneratepassword);
const StylePicture kHelp = QW_STYLE(uppasswordhelp);
#undef QW_STYLE

enum class Style { Aqua, Sketch, WinXP };

std::shared_ptr<fw::Picture> source(const StylePicture& p, Style style)
{
    switch (style) {
    case Style::Aqua: return p.aqua();
    case Style::Sketch: return p.sketch();
    case Style::WinXP: break;
    }
    return p.winxp();
}

void setButton(fw::PictureButton& button, const StylePicture& p, Style style)
{
    const auto picture = source(p, style);
    button.setUpPicture(makeTransparentButtonPicture(picture, true));
    button.setBackdrop(makeTransparentButtonPicture(picture, true));
    button.setDownPicture(makeTransparentButtonPicture(picture, false));
}

bool isBuiltInStyle(const QString& name)
{
    return t::eq(name, u"Aqua") || t::eq(name, u"Sketch") || t::eq(name, u"WinXP");
}

} // namespace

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

bool hasCustomButtonSet(const QString&)
{
    // No custom button set is loaded yet (see loadCustomButtonSets).
    return false;
}

void loadCustomButtonSets()
{
    // Reading custom button sets from the skins folder comes with the
    // appearance themes; until then only the three built-in styles exist,
    // and a stored custom style falls back to "WinXP" when it is applied.
}

void applyButtonStyle()
{
    store::StoreState& s = store::state();
    if (!isBuiltInStyle(s.ButtonStyle)) {
        fw::PopupMenu& menu = prefs::preferencesDialogInstance().ButtonStyleMenu();
        if (!hasCustomButtonSet(menu.text())) {
            s.ButtonStyle = QStringLiteral("WinXP");
            // Set, select, and clear again whether or not the selection
            // raised the menu's Change: a row that was already selected
            // raises none, and the flag must not swallow the user's next
            // choice.
            state().isButtonStyleChangeSuppressed = true;
            app::selectPopupItemByText(&menu, s.ButtonStyle);
            state().isButtonStyleChangeSuppressed = false;
        }
    }
    const Style style = t::eq(s.ButtonStyle, u"Aqua")     ? Style::Aqua
                        : t::eq(s.ButtonStyle, u"Sketch") ? Style::Sketch
                                                          : Style::WinXP;

    auto main = []() -> mainwindow::MainWindow& { return mainwindow::mainWindowInstance(); };
    auto floater = []() -> floater::FloaterWindow& { return floater::floaterWindowInstance(); };

    main().DropCanvas().setBackdrop(source(kTarget, style));
    floater().DropCanvas().setBackdrop(source(kTarget, style));
    setButton(main().OrganizeServiceButton(), kOrganize, style);
    setButton(main().WebButton(), kWeb, style);
    setButton(main().TextclipButton(), kTextclip, style);
    setButton(main().UsernameClipBButton(), kUser, style);
    setButton(main().PasswordClipBButton(), kPassword, style);
    setButton(main().LockButton(), kLock, style);
    const bool minimize = app::state().FloaterAvailable || s.MainWindowExpanded;
    setButton(main().ExpandButton(), minimize ? kMinimize : kMaximize, style);
    setButton(main().AddButton(), kAdd, style);
    setButton(main().EditButton(), kEdit, style);
    setButton(main().RemoveButton(), kRemove, style);
    setButton(main().MasterPasswordButton(), kKey, style);
    setButton(main().UnmaskButton(), kUnmask, style);
    setButton(floater().WebButton(), kWeb, style);
    setButton(floater().TextclipButton(), kTextclip, style);
    setButton(floater().UsernameClipBButton(), kUser, style);
    setButton(floater().PasswordClipBButton(), kPassword, style);
    setButton(floater().LockButton(), kLock, style);
    setButton(floater().ExpandButton(), kMaximize, style);
    setButton(lock::masterPasswordDialogInstance().MasterPasswordRecoveryButton(), kKey, style);
    setButton(editor::addServiceDialogInstance().DisplayPasswordButton(), kUnmask, style);
    setButton(editor::addServiceDialogInstance().GenerateRandomButton(), kGenerate, style);
    setButton(lock::masterRecoveryEntryDialogInstance().DisplayPasswordButton(), kUnmask, style);
    setButton(lock::masterRecoveryEntryDialogInstance().PasswordAdviceURLButton(), kHelp, style);
    setButton(transfer::importQNDataDialogInstance().UnmaskButton(), kUnmask, style);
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

} // namespace themes
