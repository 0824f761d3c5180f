#pragma once

#include <QString>

// Tagged text: the form of the central-server settings file, the commands
// and the replies. One element per line, "<" tag ">" value "</" tag ">" and
// a CR; no nesting, attributes or escaping.
namespace server {

// The value of the first element with that tag: the text between the first
// "<tag>" and the first "</tag>" (each searched from the start of the text);
// empty when either is missing or the closing tag comes first.
QString getXMLValue(const QString& text, const QString& tag);

// One element and its CR. "<" and ">" are removed from the value, so no
// value can end its element early or add elements of its own.
QString taggedElement(const QString& tag, const QString& value);

// The value without "<" and ">".
QString withoutAngleBrackets(const QString& value);

} // namespace server
