#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace fw {

// Stand-in for the Mac system calls behind the process activity token
// (Gestalt "sysv" and messages through the Objective-C runtime). Linux has
// no App Nap, so the production runtime reports system version 0: every
// version-gated call is skipped, beginActivityWithOptions gives nil and the
// token stays nil. Tests may install a recording runtime to follow the
// messages a newer system would get.
using ObjCRef = std::uintptr_t; // 0 is nil

class ObjCRuntime {
public:
    virtual ~ObjCRuntime() = default;
    // Gestalt "sysv" as the system reports it (0 when it cannot).
    virtual std::int32_t gestaltSystemVersion() const = 0;
    // Sends a message; the result is an object reference or 0.
    virtual ObjCRef send(ObjCRef receiver, const QString& selector, const QStringList& args = {}) = 0;
    // The process-info object ([NSProcessInfo processInfo]), or 0.
    virtual ObjCRef processInfo() = 0;
};

// The installed runtime; the no-op one until a test installs another.
ObjCRuntime& objcRuntime();
void setObjCRuntime(std::shared_ptr<ObjCRuntime> runtime); // null: back to the no-op one

// A runtime for tests: a settable version, and a log of every message as
// "selector(args)" with the receiver's number.
class RecordingObjCRuntime : public ObjCRuntime {
public:
    std::int32_t version = 0;
    QStringList log;

    std::int32_t gestaltSystemVersion() const override { return version; }
    ObjCRef send(ObjCRef receiver, const QString& selector, const QStringList& args = {}) override;
    ObjCRef processInfo() override;

private:
    ObjCRef next_ = 1;
};

} // namespace fw
