#pragma once

#include <functional>

// The signals that ask a program to end (SIGTERM: a logout without a
// session manager, `kill`; SIGHUP: its terminal closed; SIGINT: Ctrl+C in
// it), and the one that would kill it in the middle of a write (SIGXFSZ, a
// file past the file-size limit).
namespace fw {

// SIGXFSZ is ignored from now on, so a write past the file-size limit
// (RLIMIT_FSIZE, `ulimit -f`) fails with EFBIG and is reported as every
// failed write is, instead of killing the program with its temporary left
// half-written. A program that it starts inherits the ignoring.
void ignoreFileSizeSignal();

// From now on SIGTERM, SIGHUP and SIGINT no longer end the program: their
// handler only writes the signal's number to a socket pair (the one thing
// it does, which is safe in a signal handler), and the event loop reads it
// and calls `onQuitSignal` with the number, once per signal that arrived,
// as any other event's handler runs: from the loop that is running then,
// a modal window's or a question's included. Signals that arrive before the
// loop runs wait for it. Needs the QCoreApplication; a second call replaces
// the callback and keeps the socket pair.
void takeQuitSignals(std::function<void(int)> onQuitSignal);

} // namespace fw
