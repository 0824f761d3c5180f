#include "framework/loop/dispatch.h"

#include <QDebug>
#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include "framework/exceptions.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"

namespace fw {

namespace {

QString demangled(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString text = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    std::free(name);
    return text;
}

void handOver(const QString& handler, const QString& typeName, const QString& what)
{
    if (auto policy = platform().exceptionPolicy)
        policy->unhandled(handler, typeName, what);
    else
        qWarning().noquote() << unhandledExceptionText(handler, typeName) << what;
}

class ReportingPolicy : public UnhandledExceptionPolicy {
public:
    void unhandled(const QString& handler, const QString& typeName, const QString& what) override
    {
        // A failure while the report itself is showing is only logged, so a
        // broken message box cannot report itself without end.
        if (reporting_) {
            qWarning().noquote() << unhandledExceptionText(handler, typeName) << what;
            return;
        }
        reporting_ = true;
        try {
            if (auto box = platform().messageBox) {
                box->beep();
                askUser(MessageBoxRequest { unhandledExceptionText(handler, typeName) });
            } else {
                qWarning().noquote() << unhandledExceptionText(handler, typeName) << what;
            }
        } catch (...) {
            qWarning().noquote() << "The error report itself failed:" << unhandledExceptionText(handler, typeName);
        }
        reporting_ = false;
    }

private:
    bool reporting_ = false;
};

struct KeptFlags {
    std::array<bool& (*)(), kMaxKeptFlags> flags {};
    int count = 0;
};

KeptFlags& keptFlags()
{
    static KeptFlags k;
    return k;
}

// The kept flags' values before an action, to be put back when it fails.
class FlagValues {
public:
    FlagValues()
    {
        const KeptFlags& k = keptFlags();
        for (int i = 0; i < k.count; ++i)
            values_[size_t(i)] = k.flags[size_t(i)]();
    }
    void restore() const
    {
        const KeptFlags& k = keptFlags();
        for (int i = 0; i < k.count; ++i)
            k.flags[size_t(i)]() = values_[size_t(i)];
    }

private:
    std::array<bool, kMaxKeptFlags> values_ {};
};

} // namespace

void keepFlagAcrossFailedActions(bool& (*flag)())
{
    KeptFlags& k = keptFlags();
    for (int i = 0; i < k.count; ++i)
        if (k.flags[size_t(i)] == flag)
            return;
    if (k.count == kMaxKeptFlags) {
        qWarning("keepFlagAcrossFailedActions: no room for another flag");
        return;
    }
    k.flags[size_t(k.count++)] = flag;
}

QString unhandledExceptionText(const QString& handler, const QString& typeName)
{
    return QStringLiteral("An error occurred in %1: %2").arg(handler, typeName);
}

std::shared_ptr<UnhandledExceptionPolicy> makeReportingExceptionPolicy()
{
    return std::make_shared<ReportingPolicy>();
}

bool dispatch(const QString& handler, const std::function<void()>& fn)
{
    const FlagValues before;
    try {
        fn();
        return true;
    } catch (const RuntimeException& e) {
        handOver(handler, QString::fromLatin1(e.typeName()), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        handOver(handler, demangled(typeid(e)), QString::fromUtf8(e.what()));
    } catch (...) {
        handOver(handler, QStringLiteral("unknown exception"), QString());
    }
    // Reported first, while the holds still keep the scheduler and the idle
    // lock off the report's box; then the program is back where the action
    // found it.
    before.restore();
    return false;
}

} // namespace fw
