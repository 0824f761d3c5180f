#pragma once

// The build settings: every key text, built-in password, salt and fixed IV,
// compiled in from build_settings.conf. This is the only way the program
// reads them. The file's build switches are constants instead, in the
// generated header config/build_switches.h.

#include <QByteArray>

#include <string_view>

namespace config {

// The value of a setting, as its bytes. A setting without a compiled value
// comes from the environment variable QUENDREL_SETTING_<NAME> (upper case,
// "." as "_") when that is set, else it is empty. An unknown name is a
// programming error: std::logic_error.
QByteArray setting(std::string_view name);

// setting() decoded from hexadecimal, for binary keys. A value that is not
// an even number of hexadecimal digits gives the empty result (with a
// warning): a mistyped override must not become a wrong key.
QByteArray hexSetting(std::string_view name);

} // namespace config
