#include "support/failing_locks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int& lockFailure()
{
    static int error = 0;
    return error;
}

bool& networkLocks()
{
    static bool on = false;
    return on;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (const int error = lockFailure(); error != 0) {
        errno = error;
        return -1;
    }
    if (networkLocks() && (operation & LOCK_UN) == 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return -1;
        if (S_ISDIR(st.st_mode))
            return 0;
        const int flags = ::fcntl(fd, F_GETFL);
        if ((operation & LOCK_EX) != 0 && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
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

NetworkLocks::NetworkLocks()
    : before_(networkLocks())
{
    networkLocks() = true;
}

NetworkLocks::~NetworkLocks()
{
    networkLocks() = before_;
}

} // namespace testenv
