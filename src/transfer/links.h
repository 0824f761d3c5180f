#pragma once

#include <QString>

#include <memory>

// What the job state needs of other parts of the program: the application
// shell's diagnostic monitor. The program's start-up wiring
// (app::wireProgram) installs the program's own implementation in links(),
// and tests install fakes.
namespace transfer {

class ShellLink {
public:
    virtual ~ShellLink() = default;
    // MonitorDialog.WriteMessage(show, text): a line appears only while the
    // monitor is open and `show` is true.
    virtual void writeMonitorMessage(bool show, const QString& text) = 0;
};

struct Links {
    std::shared_ptr<ShellLink> shell;
};

// The installed links; each member is null until the wiring installs it.
Links& links();

} // namespace transfer
