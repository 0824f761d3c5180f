/*
 * Builds the controls of the preferences window and moves settings between them and the shared
 * store state. layoutControls creates the controls that the other methods dereference, so it has
 * to run before buildSkinsMenu or setOtherPrefControls is called. Those two read the store into
 * the controls, while a pick in the button-style menu travels the other way, into the store and on
 * to the theme code.
 */
#include "prefs/preferences_dialog.h"

#include "app/app_state.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/store_state.h"
#include "themes/button_style.h"

namespace prefs {

namespace t = fw::text;

PreferencesDialog::PreferencesDialog()
    : fw::Window(fw::WindowKind::MovableModal, /*hasCloseBox=*/true)
{
}

void PreferencesDialog::layoutControls()
{
    setTitle(QStringLiteral("Preferences"));
    setBounds(left(), top(), 480, 420);

    autoLockTimeField_ = new fw::TextField(this);
    autoLockTimeField_->setGeometry(200, 20, 60, 22);
    maskPasswordsCheckBox_ = new fw::CheckBox(this, QStringLiteral("Mask passwords"));
    maskPasswordsCheckBox_->setGeometry(20, 50, 200, 20);
    autoSyncCheckBox_ = new fw::CheckBox(this, QStringLiteral("Auto-sync to desktop"));
    autoSyncCheckBox_->setGeometry(240, 50, 200, 20);
    getNewsOnLaunchCheckBox_ = new fw::CheckBox(this, QStringLiteral("Get news on launch"));
    getNewsOnLaunchCheckBox_->setGeometry(20, 80, 200, 20);

    skinMenu_ = new fw::PopupMenu(this);
    skinMenu_->setGeometry(20, 120, 200, 24);
    skinMenu_->addRow(QStringLiteral("Brushed Platinum"));
    skinMenu_->addRow(QStringLiteral("White Marble"));
    buttonStyleMenu_ = new fw::PopupMenu(this);
    buttonStyleMenu_->setGeometry(240, 120, 200, 24);
    buttonStyleMenu_->addRow(QStringLiteral("Aqua"));
    buttonStyleMenu_->addRow(QStringLiteral("Sketch"));
    buttonStyleMenu_->addRow(QStringLiteral("WinXP"));
    // Selected before the change handler is connected at the end of this method, so this default
    // does not go through ButtonStyleMenu_Change and overwrite the stored ButtonStyle.
    buttonStyleMenu_->setListIndex(0);

    transparencyTitleText_ = new fw::Label(this);
    transparencyTitleText_->setGeometry(20, 160, 200, 20);
    transparencyTitleText_->setText(QStringLiteral("Transparency"));
    transparencySlider_ = new fw::Slider(this);
    transparencySlider_->setGeometry(20, 185, 200, 22);

    userAccountGroupBox_ = new fw::GroupBox(this, QStringLiteral("User Login Accounts"));
    userAccountGroupBox_->setGeometry(20, 230, 440, 120);
    userAccountPopupMenu_ = new fw::PopupMenu(userAccountGroupBox_);
    userAccountPopupMenu_->setGeometry(20, 30, 200, 24);

    fw::connectHandler(QStringLiteral("ButtonStyleMenu_Change"), buttonStyleMenu_->change,
                       [this] { ButtonStyleMenu_Change(); });
}

void PreferencesDialog::buildSkinsMenu()
{
    // Removing from the end keeps the designed rows at 0 and 1: with five rows, rows 4, 3 and 2
    // go.
    while (skinMenu_->listCount() > 2)
        skinMenu_->removeRow(skinMenu_->listCount() - 1);
    const QString skin = store::state().SkinName;
    // Row 0 stays the choice when the folder is missing, or when the stored skin's file is not
    // listed or does not open as a picture.
    int rowToSelect = 0;
    const fw::FolderItem& folder = app::state().SkinsFolder;
    if (!folder.isNil() && folder.exists()) {
        // Folder items are numbered from 1, so the loop includes count() itself.
        for (long i = 1; i <= folder.count(); ++i) {
            const fw::FolderItem item = folder.item(i);
            const QString name = item.name();
            // The name limit counts the extension: 49 characters still pass, which leaves at most
            // 45 for the row text.
            if (item.length() >= 800000 || name.size() >= 50 || !t::eq(t::right(name, 4), u".pct"))
                continue;
            const QString base = t::left(name, t::len(name) - 4);
            // A file named just ".pct" would otherwise add a blank row.
            if (base.isEmpty())
                continue;
            skinMenu_->addRow(base);
            // The picture test comes last, so only the file matching the stored skin is opened.
            // The new row is the last one: with three rows its index is 2.
            if (t::eq(base, skin) && !t::eq(skin, u"White Marble") && !t::eq(skin, u"Brushed Platinum")
                && item.openAsPicture())
                rowToSelect = skinMenu_->listCount() - 1;
        }
    }
    if (t::eq(skin, u"Brushed Platinum"))
        rowToSelect = 0;
    else if (t::eq(skin, u"White Marble"))
        rowToSelect = 1;
    skinMenu_->setListIndex(rowToSelect);
}

void PreferencesDialog::setOtherPrefControls()
{
    const store::StoreState& s = store::state();
    // The stored time is in milliseconds; 300000 is shown as 300 seconds.
    autoLockTimeField_->setText(fw::format(s.AutoLockTime / 1000.0, u"#"));
    maskPasswordsCheckBox_->setValue(s.MaskPasswords);
    autoSyncCheckBox_->setValue(s.AutoSyncToDesktop);
}

void PreferencesDialog::ButtonStyleMenu_Change()
{
    // The flag works once: the first change after it was set clears it and is neither stored nor
    // applied. Code that sets it must therefore cause one change, or the user's next pick is
    // swallowed.
    if (themes::state().isButtonStyleChangeSuppressed) {
        themes::state().isButtonStyleChangeSuppressed = false;
        return;
    }
    store::state().ButtonStyle = buttonStyleMenu_->text();
    themes::applyButtonStyle();
}

PreferencesDialog& preferencesDialogInstance()
{
    return fw::instance<PreferencesDialog>();
}

} // namespace prefs
