#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "framework/system/process_activity.h"

// The operating system's process information, reached by class and selector
// name through the system's object runtime. The program begins one
// background activity at launch and keeps its token for the run; the
// activity ends when the token is destroyed. Every operation whose message
// the system offers only from a certain version on sends nothing on an older
// system (on this one the runtime reports version 0, so no activity begins).
namespace app {

class NSProcessInfoToken;

class NSProcessInfo {
public:
    // Takes one reference to the system object ("retain"), when it is set.
    explicit NSProcessInfo(fw::ObjCRef systemObject);
    // Gives it back ("release").
    ~NSProcessInfo();
    NSProcessInfo(const NSProcessInfo&) = delete;
    NSProcessInfo& operator=(const NSProcessInfo&) = delete;

    // The system's process-information object, 0 when there is none.
    fw::ObjCRef NSProcessRef = 0;

    // From 10.2 on; empty below. The runtime hands back objects, not
    // strings, so the text stays empty here.
    QString operatingSystemVersionString();
    QString processName();
    void disableAutomaticTermination(const QString& reason); // from 10.7
    void enableAutomaticTermination(const QString& reason);  // from 10.7
    void enableSuddenTermination();                          // from 10.6
    void disableSuddenTermination();                         // from 10.6
    bool automaticTerminationSupportEnabled();               // from 10.7; false below
    int32_t processorCount();                                // from 10.5; 0 below
    // From 10.9 on: a new token for the activity (also when the system
    // gave none); null below.
    std::shared_ptr<NSProcessInfoToken> beginActivityWithOptions(uint64_t options, const QString& reason);

    // A new wrapper of the system's process-information object.
    static std::unique_ptr<NSProcessInfo> processInfo();
    // The system version with one decimal digit per four bits of Gestalt
    // "sysv" (10.9.5 gives 1095); 0 when the query fails.
    static int32_t OSVersion();
};

// One activity begun on the process-information object; destroying the
// token ends it ("endActivity:") and gives back both references.
class NSProcessInfoToken {
public:
    NSProcessInfoToken() = default;
    ~NSProcessInfoToken();
    NSProcessInfoToken(const NSProcessInfoToken&) = delete;
    NSProcessInfoToken& operator=(const NSProcessInfoToken&) = delete;

    fw::ObjCRef ref = 0;          // the activity object
    fw::ObjCRef NSProcessRef = 0; // the object it was begun on
};

// The options of a user-initiated activity (bits 0 to 23) and the reason
// the launch gives.
inline constexpr uint64_t kUserInitiatedActivity = 0x00FFFFFF;
inline constexpr const char* kBackgroundActivityReason = "Allowing my app to process in the background!";

} // namespace app
