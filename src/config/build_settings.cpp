/*
 * Looks settings up by name in the compiled table, falls back to the environment for empty values,
 * and can decode the result from hexadecimal.
 */
#include "config/build_settings.h"

#include <QtGlobal>

#include <cstring>
#include <stdexcept>
#include <string>

#include "config/build_settings_table.h"

namespace config {

namespace {

const SettingEntry* find(std::string_view name)
{
    // The row with a null name ends the table, so that row has to stay last.
    for (const SettingEntry* e = kBuildSettingsTable; e->name; ++e) {
        if (name == e->name)
            return e;
    }
    return nullptr;
}

std::string environmentName(std::string_view name)
{
    std::string env = "QUENDREL_SETTING_";
    // "lock.key" becomes QUENDREL_SETTING_LOCK_KEY; digits and other characters pass unchanged.
    for (char c : name)
        env += c == '.' ? '_' : char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return env;
}

bool isHexDigits(const QByteArray& v)
{
    // An empty value passes and decodes to empty bytes. The check is needed because
    // QByteArray::fromHex() skips invalid characters instead of failing.
    if (v.size() % 2 != 0)
        return false;
    for (char c : v) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

QByteArray setting(std::string_view name)
{
    const SettingEntry* e = find(name);
    if (!e)
        throw std::logic_error("unknown build setting: " + std::string(name));
    if (*e->value)
        return QByteArray(e->value, qsizetype(std::strlen(e->value)));
    return qgetenv(environmentName(name).c_str());
}

QByteArray hexSetting(std::string_view name)
{
    const QByteArray v = setting(name);
    if (!isHexDigits(v)) {
        qWarning("build setting %s is not hexadecimal; ignored", std::string(name).c_str());
        return {};
    }
    return QByteArray::fromHex(v);
}

} // namespace config
