#pragma once

#include <QString>

// Tests of the texts the central-server client takes from the user and from
// its settings file. Each looks at the text one character at a time and
// compares exactly (ASCII letters and digits only).
namespace server {

// A usable server address: four dot-separated numbers of 0 to 255 (leading
// zeros allowed), optionally followed by ":" and a port of digits (no range
// check). Host names, blanks and everything else fail.
bool isValidServerAddress(const QString& text);

// Every character is a digit, "." or ":"; the empty text passes.
bool isAddressText(const QString& text);

// Every character is an ASCII letter, a digit or one of "@._-+"; the empty
// text passes.
bool isValidEmailText(const QString& text);

// No character is one of < > ' " ! # $ % ^ & * \ ?; the empty text passes.
bool isValidNameText(const QString& text);

} // namespace server
