#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace fw {

// The lock one running program holds on its data folder: the file
// ".quendrel.lock" in the folder, owner-only, held open with an exclusive
// flock for as long as the program runs. Whatever session a second program
// comes from (another login, ssh, su: another runtime folder), it meets the
// same file and cannot take the lock. The system lets go of it when the
// holder ends, however it ends, so a file left by a killed program never
// blocks the next start. The descriptor is not handed to child processes.
//
// The file is the program's own: it is opened without following a link
// planted in its place, must be a regular file of this user's with no other
// name (so that nothing written there reaches another file), and only holds
// the holder's process number and host name for a refused program's
// message. The folder itself is held locked as well (where its file system
// can lock a folder), which is all a program holds where no lock file can
// be made: a holder of either keeps a second program off. Where the folder
// cannot be written, the lock file made earlier is held through a
// descriptor open for reading; a network file system (NFS) takes no
// exclusive lock through one, and holds a shared lock instead, which keeps
// off every program that may write.
class FolderLock {
public:
    enum class State {
        // Not tried yet, or given up.
        Unlocked,
        // This program holds the folder.
        Held,
        // Another program holds it.
        HeldByAnother,
        // The file system cannot lock files (a network folder without its
        // lock service): whether another program holds the folder cannot be
        // told.
        Unsupported,
        // There is no lock file and none can be made (a read-only folder, a
        // full disk): no program of this kind holds the folder, and this one
        // cannot write in it for now. It holds the folder itself locked,
        // where the file system can lock a folder, so that a second program
        // is refused even once the folder can be written again.
        NotWritable,
        // The lock file cannot be used (a link or a folder in its place,
        // another user's file, an error of the system): reason() says why.
        Failed,
    };

    static constexpr const char* kFileName = ".quendrel.lock";

    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries once, without waiting.
    State tryLock();
    void unlock();

    State state() const { return state_; }
    bool isHeld() const { return state_ == State::Held; }
    QString path() const { return path_; }
    // Who holds it, as the holder wrote it ("process 4242 on desk"); empty
    // when it does not say.
    QString holder() const { return holder_; }
    // Why the lock could not be used, in words for the user.
    QString reason() const { return reason_; }

private:
    State give(State state, const QString& reason = {});

    QString path_;
    int fd_ = -1;
    int folderFd_ = -1;
    State state_ = State::Unlocked;
    QString holder_;
    QString reason_;
};

// What a holder writes into the lock file: its process number and host
// name, a line each (the name cut to 64 bytes and kept on its line).
QByteArray lockHolderText(qint64 pid, const QString& host);
// The holder as a lock file's first 256 bytes name it ("process 4242 on
// desk"); empty when they do not begin with a process number and a line
// end. Whatever the file holds, the answer stays short.
QString describeLockHolder(QByteArrayView text);

} // namespace fw
