#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "framework/text/array.h"

// Alphabetical order, for every list the program sorts by name: the
// collation of the user's locale with letter case ignored, so "Ärztekammer"
// sorts among the A's. The C and POSIX locales collate by code point, which
// puts every accented letter after Z; there the language-neutral order
// stands in. Texts that collate equal keep their order.
//
// This is an order only. Equality, prefix and substring tests stay the
// framework's (fw::text::eq, startsWith, contains), and sort keys built by
// the program (numbers, stamps) are sorted with fw::text::sortTexts.
//
// Each text's collation key is made once and kept, so that a list of
// 10,000 names sorted again (each key typed into a search) makes none anew.
namespace fw::text {

// The positions 0 … n-1 of `texts` in alphabetical order.
std::vector<int32_t> alphabeticalOrder(const QStringList& texts);

void sortAlphabetically(QStringList& texts);
void sortAlphabetically(Array<QString>& texts);

} // namespace fw::text
