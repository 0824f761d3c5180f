#pragma once

// The portable edition's state for one run of the program.
namespace portable {

struct PortableState {
    // The merge with the desktop account has run (it runs once per run).
    bool MergeDone = false;
};

PortableState& state();
void resetState();

} // namespace portable
