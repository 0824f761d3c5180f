#pragma once

#include <QString>

#include <cstdint>

#include "framework/system/popup_chooser.h"

// The service editor's password generator: random passwords of a type and a
// length, the generator's contextual menu and its item tags.
namespace editor {

// A random password of `length` characters (empty when `length` is below
// 1). The type picks the character sets, letter case ignored:
//   "Alphanumeric"  digits and letters, the last character a digit;
//   "Numeric"       digits;
//   "Special"       digits, letters and 12 symbols, the last character one
//                   of the symbols;
//   anything else   (also "Hexadecimal" and "") digits and A to F.
// Every position is drawn uniformly from its set through fw::rng(), the
// system's cryptographic generator in production.
QString generatePasswordText(const QString& type, int32_t length);

// The generator length to use for a stored PasswordSize: sizes outside 1 to
// 1000 (which the loader never keeps) give the default 12.
int32_t effectivePasswordSize(int32_t storedSize);

// The contextual menu of the generator button: "Default", then one submenu
// per type whose items carry the tag type "-" length ("Special-12").
fw::MenuSpec generatorMenu();

// A menu item's tag read as type and length: the first and the second field
// at "-". False when the tag names no type or a length below 1.
bool parseGeneratorTag(const QString& tag, QString& type, int32_t& length);

} // namespace editor
