#pragma once

#include <QString>

namespace store {

// Gives the account its first state: an empty settings dictionary, no master
// password, no recovery questions, no services, only the reserved
// categories, default window positions and settings, and the matching
// controls. Sets ServiceDataChanged so that the next save writes the file;
// saves nothing itself.
void setDefaultPreferences(const QString& account);

} // namespace store
