#pragma once

// File systems whose locks are not a local disk's. The test program's own
// flock() stands in front of the C library's, for the program's code and
// for the libraries it loads, while an object below lives.

namespace testenv {

// A file system that cannot lock, as a network folder whose lock service
// is not running answers: every flock() fails with the error given
// (ENOLCK) instead of reaching the system.
class FailingLocks {
public:
    explicit FailingLocks(int error);
    ~FailingLocks();
    FailingLocks(const FailingLocks&) = delete;
    FailingLocks& operator=(const FailingLocks&) = delete;

private:
    int before_;
};

// A network file system that locks (NFS): a flock() of a file is a lock of
// the whole file on the server, and an exclusive one is refused with EBADF
// through a descriptor that is not open for writing. A folder's lock stays
// on its own computer, where no other computer sees it: here it is taken
// without locking anything, so that only the files' locks tell one program
// from another, as they do between two computers.
class NetworkLocks {
public:
    NetworkLocks();
    ~NetworkLocks();
    NetworkLocks(const NetworkLocks&) = delete;
    NetworkLocks& operator=(const NetworkLocks&) = delete;

private:
    bool before_;
};

} // namespace testenv
