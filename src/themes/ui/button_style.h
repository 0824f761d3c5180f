#pragma once

#include <QString>

#include <memory>

#include "framework/ui/picture.h"

// Button styles: the pictures of the picture buttons for the chosen style,
// and the text sizes of the main labels and menus.
namespace themes {

struct ThemeState {
    // One-shot: set just before applyButtonStyle selects a row of the
    // button-style menu itself, so the menu's Change handler only clears it.
    bool isButtonStyleChangeSuppressed = false;
};

ThemeState& state();
void resetState();

// Gives the picture buttons their up, down and backdrop pictures for the
// style in ButtonStyle ("Aqua", "Sketch", "WinXP"; any other name falls back
// to "WinXP" and the menu follows), and the drop boxes their target picture.
void applyButtonStyle();

// Sets the text size 12 on the main labels and pop-ups of the main window,
// the floater's pop-ups and the general message window.
void applyTextSizes();

// Reads the custom button sets from the button-sets folder and offers them
// in the button-style menu.
void loadCustomButtonSets();
// Whether a custom button set of that name is loaded.
bool hasCustomButtonSet(const QString& name);

// A new picture one pixel wider and higher than the source, white, with the
// source drawn at (1, 1) when offset is set and at (0, 0) otherwise, and
// white transparent; null for no source.
std::shared_ptr<fw::Picture> makeTransparentButtonPicture(const std::shared_ptr<fw::Picture>& source, bool offset);

} // namespace themes
