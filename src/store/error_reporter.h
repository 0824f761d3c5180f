#pragma once

#include <QString>

namespace store {

// Tells the user that something failed or was refused: plays the alert
// sound and shows the text, unchanged, in the simple modal message box;
// returns when the user has closed it. Guarded routines pass their fixed
// identifier ("CommonModule.getPrefValue"); messages with detail are a
// headline, MessageLineEnd twice and the detail.
void reportError(const QString& message);

} // namespace store
