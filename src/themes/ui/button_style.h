#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "framework/ui/picture.h"
#include "themes/button_sets.h"

namespace fw {
class PictureButton;
class PopupMenu;
} // namespace fw

// Button styles: the pictures of the picture buttons for the chosen style
// (a built-in one or a loaded custom button set), the text sizes of the main
// labels and menus, and the popup heights.
namespace themes {

// The pictures of one accepted custom button set, by the index of
// buttonSetFileNames(); every one is set and draws without its pure white.
struct ButtonSetPictures {
    std::array<std::shared_ptr<fw::Picture>, kButtonSetFileCount> pictures;
    // The picture of a file name (".png" included, letter case ignored);
    // null for a name that is none of the set's.
    std::shared_ptr<fw::Picture> picture(const QString& fileName) const;
};

struct ThemeState {
    // One-shot: set just before applyButtonStyle selects a row of the
    // button-style menu itself, so the menu's Change handler only clears it.
    bool isButtonStyleChangeSuppressed = false;
    // The accepted custom sets, in loading order: names and pictures side by
    // side. Names need not be unique; a lookup takes the first.
    QStringList ButtonSetNameArray;
    std::vector<std::shared_ptr<const ButtonSetPictures>> ButtonSetPicturesArray;
};

ThemeState& state();
void resetState();

// The pictures a style gives.
enum class StylePicture {
    Target,
    Organize,
    Web,
    Textclip,
    User,
    Password,
    Lock,
    Minimize,
    Maximize,
    Add,
    Edit,
    Remove,
    Key,
    Unmask,
    Generate,
    Help,
    Export,
    Import,
};

// Gives the picture buttons their up, down and backdrop pictures for the
// style in ButtonStyle ("Aqua", "Sketch", "WinXP", or the custom set that the
// button-style menu shows; a name that is none of these falls back to
// "WinXP" and the menu follows), and the drop boxes their target picture.
// Every window it reaches is created hidden when it is not open; none is
// shown.
void applyButtonStyle();

// The picture of the style in ButtonStyle itself (not the menu's text): a
// built-in style's, else that of the custom set of that name; a name that
// names no loaded set becomes "WinXP", which the preferences menu selects.
std::shared_ptr<fw::Picture> currentStylePicture(StylePicture which);

// Gives one picture button the current style's picture (currentStylePicture)
// the way the style table gives its buttons theirs: for a window outside the
// table, which takes the pictures when it is built.
void applyStylePicture(fw::PictureButton& button, StylePicture which);

// Sets the text size 12 on the main labels and pop-ups of the main window,
// the floater's pop-ups and the general message window.
void applyTextSizes();

// Moves eleven pop-ups of seven windows up 3 pixels and makes them 25 pixels
// high (relative to where they stand: every call moves them again).
void applyControlHeights();

// Reads the custom button sets from the button-sets folder (app state), once
// per run: a set is kept only when all its pictures read with the sizes
// their names give; each rejected set writes its missing or wrongly sized
// pictures to the monitor. The kept names are offered in the button-style
// menu.
void loadCustomButtonSets();
// The first loaded custom set of that name (letter case ignored), or null.
const ButtonSetPictures* getCustomButtonSet(const QString& name);
// Whether a custom button set of that name is loaded.
bool hasCustomButtonSet(const QString& name);
// Gives a button-style menu its rows: the three built-in styles it was laid
// out with, then the loaded sets (rows after the third are replaced, so a
// second call lists each set once). The selection stays on its row when
// that row is kept.
void listCustomButtonSets(fw::PopupMenu& menu);

// A new picture one pixel wider and higher than the source, white, with the
// source drawn at (1, 1) when offset is set and at (0, 0) otherwise, and
// white transparent; null for no source.
std::shared_ptr<fw::Picture> makeTransparentButtonPicture(const std::shared_ptr<fw::Picture>& source, bool offset);

} // namespace themes
