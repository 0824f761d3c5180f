#include "support/failing_locks.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int& lockFailure()
{
    static int error = 0;
    return error;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (const int error = lockFailure(); error != 0) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_flock, fd, operation));
}

namespace testenv {

FailingLocks::FailingLocks(int error)
    : before_(lockFailure())
{
    lockFailure() = error;
}

FailingLocks::~FailingLocks()
{
    lockFailure() = before_;
}

} // namespace testenv
