#include "framework/system/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

namespace fw {

SingleInstanceLock::SingleInstanceLock(const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("Quendrel.lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // stale only when its owner is gone
}

SingleInstanceLock::~SingleInstanceLock()
{
    leave();
}

bool SingleInstanceLock::tryEnter()
{
    if (held_)
        return true;
    held_ = lock_->tryLock(0);
    if (held_)
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    return held_;
}

void SingleInstanceLock::leave()
{
    if (!held_)
        return;
    lock_->unlock();
    held_ = false;
}

} // namespace fw
