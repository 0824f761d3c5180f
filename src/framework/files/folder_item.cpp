#include "framework/files/folder_item.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/files/atomic_replace.h"
#include "framework/files/streams.h"
#include "framework/text/text.h"

namespace fw {

namespace {

QFileInfo info(const QString& path)
{
    QFileInfo fi(path);
    fi.setCaching(false);
    return fi;
}

// Entries of a folder (no "." or ".."), hidden ones included, sorted by name
// ignoring case with the exact order breaking ties.
QStringList sortedEntryNames(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = text::compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

FolderItem::FolderItem(const QString& path)
{
    if (!path.isEmpty() && !path.contains(QChar(0)))
        path_ = QDir::cleanPath(QDir(path).absolutePath());
}

QString FolderItem::name() const
{
    if (isNil() || path_ == u"/")
        return QString();
    return path_.mid(path_.lastIndexOf(u'/') + 1);
}

FolderItem FolderItem::parent() const
{
    if (isNil() || path_ == u"/")
        return FolderItem();
    const qsizetype slash = path_.lastIndexOf(u'/');
    return FolderItem(slash <= 0 ? QStringLiteral("/") : path_.left(slash));
}

bool FolderItem::isValidChildName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

FolderItem FolderItem::child(const QString& name) const
{
    if (isNil() || !isValidChildName(name))
        return FolderItem();
    return FolderItem(path_ == u"/" ? u'/' + name : path_ + u'/' + name);
}

bool FolderItem::exists() const
{
    return !isNil() && info(path_).exists();
}

bool FolderItem::isDirectory() const
{
    return !isNil() && info(path_).isDir();
}

bool FolderItem::isSymLink() const
{
    return !isNil() && info(path_).isSymLink();
}

qint64 FolderItem::length() const
{
    if (isNil())
        return 0;
    const QFileInfo fi = info(path_);
    return fi.isFile() ? fi.size() : 0;
}

bool FolderItem::locked() const
{
    if (isNil())
        return false;
    const QFileInfo fi = info(path_);
    return fi.exists() && !fi.isWritable();
}

Date FolderItem::modificationDate() const
{
    if (!exists())
        return Date();
    const QDateTime t = info(path_).lastModified().toLocalTime();
    return Date(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                t.time().second());
}

std::vector<FolderItem> FolderItem::trueItems() const
{
    std::vector<FolderItem> out;
    if (!isDirectory())
        return out;
    for (const QString& n : sortedEntryNames(path_))
        out.push_back(child(n));
    return out;
}

std::vector<FolderItem> FolderItem::items() const
{
    std::vector<FolderItem> out;
    for (const FolderItem& entry : trueItems()) {
        const QFileInfo fi = info(entry.path_);
        if (!fi.isSymLink()) {
            out.push_back(entry);
            continue;
        }
        const QString target = fi.canonicalFilePath(); // empty for a broken link
        if (!target.isEmpty())
            out.push_back(FolderItem(target));
    }
    return out;
}

long FolderItem::count() const
{
    return long(items().size());
}

long FolderItem::trueCount() const
{
    return long(trueItems().size());
}

FolderItem FolderItem::item(long i) const
{
    const auto all = items();
    return i >= 1 && i <= long(all.size()) ? all[size_t(i - 1)] : FolderItem();
}

FolderItem FolderItem::trueItem(long i) const
{
    const auto all = trueItems();
    return i >= 1 && i <= long(all.size()) ? all[size_t(i - 1)] : FolderItem();
}

FolderItem FolderItem::findChildIgnoringCase(const QString& name) const
{
    if (isNil() || !isValidChildName(name))
        return FolderItem();
    const FolderItem exact = child(name);
    if (info(exact.path_).exists() || info(exact.path_).isSymLink())
        return exact;
    for (const QString& n : sortedEntryNames(path_))
        if (text::eq(n, name))
            return child(n);
    return FolderItem();
}

bool FolderItem::createAsFolder() const
{
    if (isNil() || info(path_).exists() || info(path_).isSymLink())
        return false;
    return QDir().mkdir(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FolderItem::remove() const
{
    if (isNil())
        return false;
    const QFileInfo fi = info(path_);
    if (fi.isDir() && !fi.isSymLink())
        QDir().rmdir(path_);
    else
        QFile::remove(path_);
    const QFileInfo after = info(path_);
    return !after.exists() && !after.isSymLink();
}

bool FolderItem::copyFileTo(const FolderItem& target, bool* replaced) const
{
    if (replaced)
        *replaced = false;
    if (isNil() || target.isNil())
        return false;
    const QFileInfo src = info(path_);
    if (!src.isFile())
        return false;
    const FolderItem dest = target.isDirectory() ? target.child(name()) : target;
    if (dest.isNil() || dest.isDirectory())
        return false;
    QFile in(path_);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A new copy outside the owner-only folder takes its source's rights,
    // as cp gives them.
    struct stat st {};
    const int sourceMode = ::stat(QFile::encodeName(path_).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    FileReplacement out(dest, sourceMode);
    if (!out.open(nullptr))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.write(QByteArrayView(buffer, n), nullptr))
            return false;
    }
    const bool done = out.commit(nullptr);
    if (replaced)
        *replaced = out.replaced();
    return done;
}

bool FolderItem::moveTo(const FolderItem& target, bool* moved) const
{
    if (moved)
        *moved = false;
    if (isNil() || target.isNil())
        return false;
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(target.path_);
    // Never over an item that is there already: it would be lost.
    bool renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
    if (!renamed && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot refuse to replace.
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0 || errno != ENOENT)
            return false;
        renamed = ::rename(from.constData(), to.constData()) == 0;
    }
    if (!renamed)
        return errno == EXDEV && moveFileToOtherDisk(target, moved);
    if (moved)
        *moved = true;
    // Both folders' entries changed; a move that a power loss could undo
    // is not done. The moved item stands for its folders when they may
    // not be read.
    const QString into = target.parent().path();
    const QString outOf = parent().path();
    const int item = ::open(to.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool flushed = flushFolder(into, nullptr, item) && (outOf == into || flushFolder(outOf, nullptr, item));
    if (item >= 0)
        ::close(item);
    return flushed;
}

bool FolderItem::moveFileToOtherDisk(const FolderItem& target, bool* moved) const
{
    // Another file system cannot take the item by a rename: a file is
    // copied whole and flushed there, and only then taken away here, so
    // that a kill, a full disk or a power loss leaves it whole in one place
    // at least. A link or a folder stays where it is.
    const QFileInfo source = info(path_);
    const QFileInfo there = info(target.path_);
    if (!source.isFile() || source.isSymLink() || there.exists() || there.isSymLink())
        return false;
    if (!copyFileTo(target))
        return false;
    if (::unlink(QFile::encodeName(path_).constData()) != 0)
        return false;
    if (moved)
        *moved = true;
    return flushFolder(parent().path());
}

QByteArray FolderItem::readAll(bool* ok) const
{
    QFile f(path_);
    const bool opened = !isNil() && f.open(QIODevice::ReadOnly);
    QByteArray bytes;
    bool good = opened;
    if (opened) {
        bytes = f.readAll();
        good = f.error() == QFileDevice::NoError;
    }
    if (ok)
        *ok = good;
    return good ? bytes : QByteArray();
}

std::unique_ptr<TextInputStream> FolderItem::openAsTextFile() const
{
    return TextInputStream::open(*this);
}

std::unique_ptr<TextOutputStream> FolderItem::createTextFile() const
{
    return TextOutputStream::create(*this);
}

std::unique_ptr<TextOutputStream> FolderItem::appendToTextFile() const
{
    return TextOutputStream::append(*this);
}

std::unique_ptr<BinaryStream> FolderItem::openAsBinaryFile(bool writable) const
{
    return BinaryStream::open(*this, writable ? BinaryStream::ReadWrite : BinaryStream::Read);
}

std::unique_ptr<BinaryStream> FolderItem::createBinaryFile(const QString& /*type*/) const
{
    return BinaryStream::open(*this, BinaryStream::Create);
}

QString folderItemPathText(const FolderItem& item)
{
    if (item.isNil())
        return QString();
    QStringList names;
    for (FolderItem f = item; !f.isNil(); f = f.parent())
        names.prepend(f.name());
    QString text = names.join(u':');
    if (item.isDirectory() || names.size() == 1)
        text += u':';
    return text;
}

} // namespace fw
