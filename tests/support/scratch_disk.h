#pragma once

// A small disk of its own, mounted over an empty folder for the lifetime of
// the object (a tmpfs; only where the test may mount one, as root in a
// container that allows it), so a test can fill it or make it read-only.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testenv {

class ScratchDisk {
public:
    ScratchDisk(const QString& folder, const QString& size)
        : folder_(folder)
    {
        mounted_ = QProcess::execute(QStringLiteral("mount"),
                                     { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder })
                   == 0;
    }
    ~ScratchDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), { folder_ });
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    // No more writes, for root too.
    bool makeReadOnly()
    {
        return mounted_
               && QProcess::execute(QStringLiteral("mount"),
                                    { QStringLiteral("-o"), QStringLiteral("remount,ro"), folder_ })
                      == 0;
    }

    // Writes again.
    bool makeWritable()
    {
        return mounted_
               && QProcess::execute(QStringLiteral("mount"),
                                    { QStringLiteral("-o"), QStringLiteral("remount,rw"), folder_ })
                      == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace testenv
