#include "app/ui/process_info.h"

#include <QStringList>

namespace app {

namespace {

fw::ObjCRuntime& rt()
{
    return fw::objcRuntime();
}

QString refText(fw::ObjCRef ref)
{
    return QString::number(ref);
}

} // namespace

NSProcessInfo::NSProcessInfo(fw::ObjCRef systemObject)
    : NSProcessRef(systemObject)
{
    if (NSProcessRef)
        rt().send(NSProcessRef, QStringLiteral("retain"));
}

NSProcessInfo::~NSProcessInfo()
{
    if (NSProcessRef) {
        try {
            rt().send(NSProcessRef, QStringLiteral("release"));
        } catch (...) {
            // A destructor lets nothing escape.
        }
    }
}

std::unique_ptr<NSProcessInfo> NSProcessInfo::processInfo()
{
    return std::make_unique<NSProcessInfo>(rt().processInfo());
}

int32_t NSProcessInfo::OSVersion()
{
    const int32_t value = rt().gestaltSystemVersion();
    // The hexadecimal digits spell the version; read them as a decimal.
    bool ok = false;
    const int32_t version = QString::number(uint32_t(value), 16).toInt(&ok, 10);
    return ok ? version : 0;
}

QString NSProcessInfo::operatingSystemVersionString()
{
    if (OSVersion() < 1020)
        return QString();
    rt().send(NSProcessRef, QStringLiteral("operatingSystemVersionString"));
    return QString();
}

QString NSProcessInfo::processName()
{
    rt().send(NSProcessRef, QStringLiteral("processName"));
    return QString();
}

void NSProcessInfo::disableAutomaticTermination(const QString& reason)
{
    if (OSVersion() >= 1070)
        rt().send(NSProcessRef, QStringLiteral("disableAutomaticTermination:"), { reason });
}

void NSProcessInfo::enableAutomaticTermination(const QString& reason)
{
    if (OSVersion() >= 1070)
        rt().send(NSProcessRef, QStringLiteral("enableAutomaticTermination:"), { reason });
}

void NSProcessInfo::enableSuddenTermination()
{
    if (OSVersion() >= 1060)
        rt().send(NSProcessRef, QStringLiteral("enableSuddenTermination"));
}

void NSProcessInfo::disableSuddenTermination()
{
    if (OSVersion() >= 1060)
        rt().send(NSProcessRef, QStringLiteral("disableSuddenTermination"));
}

bool NSProcessInfo::automaticTerminationSupportEnabled()
{
    if (OSVersion() < 1070)
        return false;
    return (rt().send(NSProcessRef, QStringLiteral("automaticTerminationSupportEnabled")) & 1) != 0;
}

int32_t NSProcessInfo::processorCount()
{
    if (OSVersion() < 1050)
        return 0;
    return int32_t(rt().send(NSProcessRef, QStringLiteral("processorCount")));
}

std::shared_ptr<NSProcessInfoToken> NSProcessInfo::beginActivityWithOptions(uint64_t options, const QString& reason)
{
    if (OSVersion() < 1090)
        return nullptr;
    auto token = std::make_shared<NSProcessInfoToken>();
    token->ref = rt().send(NSProcessRef, QStringLiteral("beginActivityWithOptions:reason:"),
                           { QString::number(options), reason });
    token->NSProcessRef = NSProcessRef;
    if (token->NSProcessRef)
        rt().send(token->NSProcessRef, QStringLiteral("retain"));
    if (token->ref)
        rt().send(token->ref, QStringLiteral("retain"));
    return token;
}

NSProcessInfoToken::~NSProcessInfoToken()
{
    try {
        if (ref && NSProcessRef && NSProcessInfo::OSVersion() >= 1090)
            rt().send(NSProcessRef, QStringLiteral("endActivity:"), { refText(ref) });
        if (NSProcessRef)
            rt().send(NSProcessRef, QStringLiteral("release"));
        if (ref)
            rt().send(ref, QStringLiteral("release"));
    } catch (...) {
        // A destructor lets nothing escape.
    }
    NSProcessRef = 0;
    ref = 0;
}

} // namespace app
