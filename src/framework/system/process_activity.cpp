#include "framework/system/process_activity.h"

namespace fw {
namespace {

class NullObjCRuntime final : public ObjCRuntime {
public:
    std::int32_t gestaltSystemVersion() const override { return 0; }
    ObjCRef send(ObjCRef, const QString&, const QStringList&) override { return 0; }
    ObjCRef processInfo() override { return 0; }
};

std::shared_ptr<ObjCRuntime>& installed()
{
    static std::shared_ptr<ObjCRuntime> runtime = std::make_shared<NullObjCRuntime>();
    return runtime;
}

} // namespace

ObjCRuntime& objcRuntime()
{
    return *installed();
}

void setObjCRuntime(std::shared_ptr<ObjCRuntime> runtime)
{
    installed() = runtime ? std::move(runtime) : std::make_shared<NullObjCRuntime>();
}

ObjCRef RecordingObjCRuntime::send(ObjCRef receiver, const QString& selector, const QStringList& args)
{
    if (receiver == 0)
        return 0; // a message to nil does nothing
    log << QStringLiteral("%1 %2(%3)").arg(receiver).arg(selector, args.join(QLatin1String(", ")));
    return next_++;
}

ObjCRef RecordingObjCRuntime::processInfo()
{
    log << QStringLiteral("processInfo");
    return next_++;
}

} // namespace fw
