#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace fw {

// One running copy per login session: the lock file "Quendrel.lock" in the
// user's runtime folder (XDG_RUNTIME_DIR, or Qt's private per-user
// fallback), never a shared world-writable folder where another user could
// hold it. A lock left by a crashed copy is taken over. Another session
// (ssh, su) has another runtime folder: which program may run on a data
// folder is the data folder's own lock's to say (folder_lock.h).
class SingleInstanceLock {
public:
    // folder: where the lock lives; empty means the runtime folder.
    explicit SingleInstanceLock(const QString& folder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock without waiting; false while another copy holds it.
    bool tryEnter();
    // Gives the lock up (nothing when it is not held).
    void leave();
    bool isHeld() const { return held_; }
    QString path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace fw
