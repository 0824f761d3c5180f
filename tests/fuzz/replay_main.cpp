// Without libFuzzer, a fuzz target is a normal program that replays the
// files named on its command line (folders: every file in them) through
// LLVMFuzzerTestOneInput, so the seed corpus runs as a test.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input being replayed, named when a check aborts the program.
QByteArray currentInput;

void nameInputAndAbort(int)
{
    const char before[] = "while replaying ";
    (void)!write(2, before, sizeof before - 1);
    (void)!write(2, currentInput.constData(), size_t(currentInput.size()));
    (void)!write(2, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

int replay(const QString& path)
{
    currentInput = path.toLocal8Bit();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    if (LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) != 0) {
        std::fprintf(stderr, "%s: the target reported a fault\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGABRT, nameInputAndAbort);
    int failures = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            for (const QFileInfo& f : QDir(arg).entryInfoList(QDir::Files, QDir::Name)) {
                failures += replay(f.filePath());
                ++inputs;
            }
        } else {
            failures += replay(arg);
            ++inputs;
        }
    }
    std::printf("%d inputs replayed, %d faults\n", inputs, failures);
    return inputs > 0 && failures == 0 ? 0 : 1;
}
