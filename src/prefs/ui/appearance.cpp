// The three controls of the preferences window that change the program's
// look at once: the skin (backdrop of the main and floater windows), the
// button style and the transparency of the floater and unlock windows.
#include "prefs/ui/preferences_dialog.h"

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "framework/loop/yield.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "store/store_state.h"
#include "themes/ui/button_style.h"

namespace prefs {

namespace t = fw::text;

namespace {

// Both limits are exclusive: a length of 799999 passes and 800000 does not. The name limit
// includes ".pct", so a listed skin has at most 45 characters in its row.
constexpr qint64 kSkinSizeLimit = 800000;
constexpr long kSkinNameLimit = 50;

// These two names belong to the designed rows 0 and 1. A file in the skins folder with such a name
// still gets a row, but buildSkinsMenu does not preselect it.
bool isBuiltInSkin(const QString& name)
{
    return t::eq(name, u"White Marble") || t::eq(name, u"Brushed Platinum");
}

} // namespace

// The two windows take separate pictures because White Marble has its own one for the floater.
// SkinMenu_Change passes null for both to clear the old skin.
void PreferencesDialog::setSkinBackdrops(const std::shared_ptr<fw::Picture>& main,
                                         const std::shared_ptr<fw::Picture>& floater)
{
    mainwindow::mainWindowInstance().setBackdrop(main);
    floater::floaterWindowInstance().setBackdrop(floater);
}

// Makes sure the skin is applied even if the row is already current: setting the same index is no
// change, so the handler is then called directly. Otherwise the new index triggers it.
void PreferencesDialog::selectSkinRow(int row)
{
    fw::PopupMenu& menu = SkinMenu();
    if (menu.listIndex() == row)
        SkinMenu_Change(menu);
    else
        menu.setListIndex(row);
}

// Lists the custom skins and then applies the stored one through selectSkinRow and
// SkinMenu_Change, which also writes SkinName. If a stored custom skin can't be found, row 0 is
// applied and its text becomes the stored name.
void PreferencesDialog::buildSkinsMenu()
{
    fw::PopupMenu& menu = SkinMenu();
    // A second run (another document opened in the same run) lists every
    // custom skin once only.
    while (menu.listCount() > 2)
        menu.removeRow(menu.listCount() - 1);

    // Held as a copy, so that all comparisons use the same name even if other work changes the
    // store during the yields below.
    const QString skin = store::state().SkinName;
    int rowToSelect = 0;
    const fw::FolderItem& folder = app::state().SkinsFolder;
    if (!folder.isNil() && folder.exists() && folder.count() > 0) {
        for (long i = 1; i <= folder.count(); ++i) {
            const fw::FolderItem item = folder.item(i);
            const QString name = item.name();
            if (!item.isNil() && item.length() < kSkinSizeLimit && t::len(name) < kSkinNameLimit
                && t::eq(t::right(name, 4), u".pct")) {
                const QString base = t::left(name, t::len(name) - 4);
                if (!base.isEmpty()) {
                    menu.addRow(base);
                    // The row is chosen when its file holds a picture; the
                    // selection at the end applies it.
                    if (t::eq(base, skin) && !isBuiltInSkin(skin) && fw::openAsPicture(item))
                        rowToSelect = menu.listCount() - 1;
                }
            }
            // Runs after skipped entries too, so a folder full of other files still lets
            // background work proceed.
            fw::yieldToBackground();
        }
    }
    if (t::eq(skin, u"Brushed Platinum"))
        rowToSelect = 0;
    else if (t::eq(skin, u"White Marble"))
        rowToSelect = 1;
    selectSkinRow(rowToSelect);
}

// Clears both backdrops first, then sets those of the chosen row. SkinName is written only once a
// picture has been found, so a custom file that is missing or unreadable leaves the windows
// without a backdrop and the stored name as it was.
void PreferencesDialog::SkinMenu_Change(fw::PopupMenu& c)
{
    setSkinBackdrops(nullptr, nullptr);
    store::StoreState& s = store::state();
    switch (c.listIndex()) {
    case 0:
        setSkinBackdrops(app::brushedPlatinumPicture(), app::brushedPlatinumPicture());
        s.SkinName = c.text();
        return;
    case 1:
        setSkinBackdrops(app::whiteMarblePicture(), app::whiteMarbleFW3Picture());
        s.SkinName = c.text();
        return;
    default: break;
    }
    customSkinPicture_.reset();
    const fw::FolderItem& folder = app::state().SkinsFolder;
    if (folder.isNil() || c.text().isEmpty())
        return;
    // The row text lacks the extension that buildSkinsMenu cut off, so "Ocean" becomes "Ocean.pct"
    // again. The file may have been removed since the list was built, hence the check that
    // follows.
    const fw::FolderItem file = folder.child(c.text() + QStringLiteral(".pct"));
    if (file.isNil() || !file.exists())
        return;
    customSkinPicture_ = fw::openAsPicture(file);
    if (customSkinPicture_) {
        setSkinBackdrops(customSkinPicture_, customSkinPicture_);
        s.SkinName = c.text();
    }
}

void PreferencesDialog::ButtonStyleMenu_Change(fw::PopupMenu& c)
{
    themes::ThemeState& theme = themes::state();
    // A change raised while this flag is set is dropped once and clears the flag, so the next pick
    // is stored and applied as usual.
    if (theme.isButtonStyleChangeSuppressed) {
        theme.isButtonStyleChangeSuppressed = false;
        return;
    }
    store::state().ButtonStyle = c.text();
    themes::applyButtonStyle();
}

void PreferencesDialog::TransparencySlider_ValueChanged(fw::Slider& c)
{
    store::StoreState& s = store::state();
    s.WindowTransparency = c.value();
    // The slider counts in tenths of transparency: a value of 3 gives (10 - 3) / 10 = 0.7 opacity
    // and the title "Transparency: 30%". At 10 the windows would be fully transparent.
    const float opacity = float(10 - s.WindowTransparency) / 10.0f;
    fw::setWindowOpacity(&floater::floaterWindowInstance(), opacity);
    fw::setWindowOpacity(&lock::masterPasswordDialogInstance(), opacity);
    TransparencyTitleText().setText(QStringLiteral("Transparency: ") + fw::format(s.WindowTransparency * 10, u"#")
                                    + QStringLiteral("%"));
}

} // namespace prefs
