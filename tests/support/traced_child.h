#pragma once

// A piece of work run in a child process under ptrace, for tests of what a
// kill or a failing disk does at one system call: at the entry of each
// call the child makes, the test says whether it runs, kills the child
// there, or is skipped and returns an error. Only on x86-64
// Linux; elsewhere nothing is traced (`traced` stays false).

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testenv {

// One system call as the traced child entered it: its number and, for a
// flush (fsync, fdatasync, syncfs), the path of what the descriptor names.
struct SystemCall {
    long number = -1;
    QString flushed;
};

inline bool isRename(const SystemCall& call)
{
    return call.number == SYS_rename || call.number == SYS_renameat || call.number == SYS_renameat2;
}

// What the tracer does with a call the child enters.
enum class Act {
    Run,
    Kill,            // before the call runs
    FailWithIoError, // the call is skipped and returns EIO
    FailAsReadOnly,  // skipped, returns EROFS (a disk that stopped its journal)
};

struct TracedRun {
    bool traced = false;
    bool killed = false;
    std::vector<SystemCall> calls; // every call the child entered
    QByteArray result;             // what the work returned, when it ended
};

// Runs `work` in a traced child, asking `act` at the entry of each system
// call (numbered from 1) what to do with it. The child ends right after
// the work, without the exit handlers of the test program.
inline TracedRun traceChild(const std::function<QByteArray()>& work,
                            const std::function<Act(int, const SystemCall&)>& act)
{
    TracedRun out;
#if defined(__x86_64__)
    int report[2];
    if (pipe(report) != 0)
        return out;
    const pid_t child = fork();
    if (child < 0)
        return out;
    if (child == 0) {
        ::close(report[0]);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(4);
        raise(SIGSTOP);
        QByteArray result = "threw";
        try {
            result = work();
        } catch (...) {
        }
        (void)!::write(report[1], result.constData(), size_t(result.size()));
        _exit(0);
    }
    ::close(report[1]);
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool inCall = false;
    int failThisCall = 0; // the error the call in progress returns
    int pass = 0;         // a signal the child got, handed on
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(pass)));
        pass = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        inCall = !inCall;
        user_regs_struct regs {};
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        if (!inCall) {
            if (failThisCall != 0) {
                regs.rax = static_cast<unsigned long long>(-failThisCall);
                ptrace(PTRACE_SETREGS, child, nullptr, &regs);
                failThisCall = 0;
            }
            continue;
        }
        SystemCall call;
        call.number = long(regs.orig_rax);
        if (call.number == SYS_fsync || call.number == SYS_fdatasync || call.number == SYS_syncfs)
            call.flushed = QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(child).arg(regs.rdi)).symLinkTarget();
        out.calls.push_back(call);
        const Act what = act(int(out.calls.size()), call);
        if (what == Act::Kill) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
            out.killed = true;
            break;
        }
        if (what == Act::FailWithIoError || what == Act::FailAsReadOnly) {
            regs.orig_rax = static_cast<unsigned long long>(-1); // no such call: it is skipped
            ptrace(PTRACE_SETREGS, child, nullptr, &regs);
            failThisCall = what == Act::FailWithIoError ? EIO : EROFS;
        }
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        out.result += QByteArray(buffer, int(n));
    ::close(report[0]);
    out.traced = !out.calls.empty();
#else
    (void)work, (void)act;
#endif
    return out;
}

// The flush of `folder` itself, by its real path.
inline std::function<bool(const SystemCall&)> flushOf(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return [real](const SystemCall& call) { return !call.flushed.isEmpty() && call.flushed == real; };
}

// Fails the first call that `matches` as `how` says (an input/output error
// unless told) and runs every other; `failed` says whether that call came.
inline std::function<Act(int, const SystemCall&)> failFirst(std::function<bool(const SystemCall&)> matches,
                                                            bool& failed, Act how = Act::FailWithIoError)
{
    failed = false;
    return [matches = std::move(matches), &failed, how](int, const SystemCall& call) {
        if (failed || !matches(call))
            return Act::Run;
        failed = true;
        return how;
    };
}

} // namespace testenv
