#pragma once

namespace config {

// One row of the compiled build settings; the table ends with a null name.
struct SettingEntry {
    const char* name;
    const char* value;
};

extern const SettingEntry kBuildSettingsTable[];

} // namespace config
