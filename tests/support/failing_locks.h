#pragma once

// A file system that cannot lock, as a network folder whose lock service
// is not running answers: while an object lives, every flock() of this test
// program fails with the error given (ENOLCK) instead of reaching the
// system. The test program's own flock() stands in front of the C
// library's, for the program's code and for the libraries it loads.

namespace testenv {

class FailingLocks {
public:
    explicit FailingLocks(int error);
    ~FailingLocks();
    FailingLocks(const FailingLocks&) = delete;
    FailingLocks& operator=(const FailingLocks&) = delete;

private:
    int before_;
};

} // namespace testenv
