#pragma once

#include <QString>

namespace store {

// Applies a data file whose text has just been put into the settings
// dictionary: decides its format version, keeps a version-2.0 core block
// unopened in StoredCoreBlock with the recovery questions and clue, loads a
// version-1.0 file whole, places the windows and applies the preferences
// within their limits. A text without a version gets the defaults of the
// account "Default" instead. `workingText` is read from the front, in file
// order, while SequentialPrefReading is set.
void loadServiceData(const QString& workingText);

} // namespace store
