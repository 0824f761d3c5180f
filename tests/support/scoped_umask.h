#pragma once

// Sets the process's umask for the lifetime of the object, so a test sees
// the rights files get under the umask most users have (022).

#include <sys/stat.h>

namespace testenv {

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : old_(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

} // namespace testenv
