#pragma once

#include <QString>

#include <sys/stat.h>

// The permission bits of a path as the system has them (0600, 0700, …);
// -1 when it cannot be read.
inline int posixMode(const QString& path)
{
    struct stat st {};
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
