#pragma once

#include <QString>

namespace fw {

// Stored texts end lines with CR and double "&" ("Tom && Jerry"); Qt breaks
// lines at LF and shows "&&" literally. toDisplay gives the text to show:
// "&&" -> "&" and CR (and CR LF) -> LF.
QString toDisplay(const QString& text);

// Only the line-end part: CR and CR LF -> LF (window titles, message boxes
// built from already-plain texts, text areas).
QString crToLf(const QString& text);
// LF -> CR, for texts read back from Qt.
QString lfToCr(const QString& text);

// Escapes "&" so Qt does not read it as a mnemonic (menu and action
// captions).
QString escapeMnemonics(const QString& text);

} // namespace fw
