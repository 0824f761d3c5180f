#include "framework/system/quit_signals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace fw {

namespace {

// [0] is read by the event loop, [1] written by the handler.
int signalPair[2] = { -1, -1 };

extern "C" void noteQuitSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full socket drops the byte: the signals already waiting say enough.
    [[maybe_unused]] const ssize_t written = ::write(signalPair[1], &byte, 1);
    errno = saved;
}

std::function<void(int)>& callback()
{
    static std::function<void(int)> onSignal;
    return onSignal;
}

QPointer<QSocketNotifier>& notifier()
{
    static QPointer<QSocketNotifier> reader;
    return reader;
}

// One byte at a time: a callback that waits for the user (the quit's
// question) runs the loop, which reads the signals that come meanwhile
// while it is still open, not after it was answered.
void readSignals()
{
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(signalPair[0], &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        if (const std::function<void(int)> onSignal = callback())
            onSignal(byte);
    }
}

bool makePair()
{
    if (signalPair[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPair) != 0) {
        signalPair[0] = signalPair[1] = -1;
        return false;
    }
    return true;
}

} // namespace

void ignoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void takeQuitSignals(std::function<void(int)> onQuitSignal)
{
    callback() = std::move(onQuitSignal);
    if (!makePair())
        return;
    if (!notifier()) {
        auto* reader = new QSocketNotifier(signalPair[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(reader, &QSocketNotifier::activated, reader, [] { readSignals(); });
        notifier() = reader;
    }
    struct sigaction take {};
    take.sa_handler = noteQuitSignal;
    sigemptyset(&take.sa_mask);
    // A system call that the signal interrupts goes on: the program's own
    // reads and writes never see EINTR from it.
    take.sa_flags = SA_RESTART;
    for (const int number : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(number, &take, nullptr);
}

} // namespace fw
