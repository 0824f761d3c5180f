#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "framework/time/date.h"

namespace fw {

class TextInputStream;
class TextOutputStream;
class BinaryStream;

// A file or folder location that need not exist, or nil. Paths are absolute
// and cleaned; names are matched exactly on disk (Linux names are
// case-sensitive), and findChildIgnoringCase serves the places that match a
// name against a listing.
class FolderItem {
public:
    FolderItem() = default; // nil
    // The item for a path; an empty path gives nil, a relative one is taken
    // from the current folder.
    explicit FolderItem(const QString& path);

    bool isNil() const { return path_.isEmpty(); }
    explicit operator bool() const { return !isNil(); }
    bool operator==(const FolderItem&) const = default;

    // The absolute path ("" for nil).
    const QString& absolutePath() const { return path_; }
    const QString& path() const { return path_; }
    // The last name of the path; the root has the empty name.
    QString name() const;
    // The enclosing folder; nil for the root and for nil.
    FolderItem parent() const;
    // The item of that name inside this folder. Nil for an empty name, ".",
    // "..", and names holding "/" or NUL, so no name leaves the folder.
    FolderItem child(const QString& name) const;
    static bool isValidChildName(const QString& name);

    bool exists() const;      // follows symbolic links: a broken link does not exist
    bool isDirectory() const; // follows symbolic links
    bool isSymLink() const;
    qint64 length() const; // 0 for a folder or a missing file
    // True when the item exists and this user may not write it.
    bool locked() const;
    Date modificationDate() const; // local calendar fields; 1904-01-01 when missing

    // The folder's entries sorted by name ignoring case (exact order breaks
    // ties), numbered from 1. item() follows symbolic links to their targets
    // and skips broken ones; trueItem() gives the entries themselves.
    long count() const;
    FolderItem item(long i) const; // nil when out of range
    long trueCount() const;
    FolderItem trueItem(long i) const;
    std::vector<FolderItem> items() const;
    std::vector<FolderItem> trueItems() const;

    // The entry whose name equals `name` exactly, else the first (in item
    // order) that equals it ignoring case; nil when none does.
    FolderItem findChildIgnoringCase(const QString& name) const;

    // Creates this folder, one level, readable and writable by the owner
    // only (the program's folders hold its data). False when it fails or
    // the item already exists.
    bool createAsFolder() const;
    // Deletes the file, link or empty folder. True when the item is gone
    // afterwards (checked again on disk).
    bool remove() const;
    // Copies this file to `target` (a file, or a folder to copy into under
    // the same name) through a temporary file renamed over the target, so an
    // existing target is replaced whole or left as it was. The copy is
    // owner-only inside the owner-only folder (file_rights.h); elsewhere a
    // new one takes the source's rights less the umask. When it fails,
    // `replaced` (when given) says whether the target holds the copy all
    // the same: only the flush of its folder failed.
    bool copyFileTo(const FolderItem& target, bool* replaced = nullptr) const;
    // Renames or moves the item, never over an item at `target`, then
    // flushes the folders it left and entered to disk; false on failure.
    // Onto another file system only a file moves: copied whole and flushed
    // there (copyFileTo's rights), then removed here. When it fails,
    // `moved` (when given) says whether the item is at `target` all the
    // same: only a flush failed. The item keeps its path.
    bool moveTo(const FolderItem& target, bool* moved = nullptr) const;

    // The whole content; an empty array when it cannot be read.
    QByteArray readAll(bool* ok = nullptr) const;

    // Streams (null when the file cannot be opened). A file they create gets
    // the rights of its place (file_rights.h).
    std::unique_ptr<TextInputStream> openAsTextFile() const;
    std::unique_ptr<TextOutputStream> createTextFile() const; // truncates
    std::unique_ptr<TextOutputStream> appendToTextFile() const;
    std::unique_ptr<BinaryStream> openAsBinaryFile(bool writable) const;
    // Creates or truncates the file. The type names a document kind for the
    // dialogs only: no extension is added.
    std::unique_ptr<BinaryStream> createBinaryFile(const QString& type = QString()) const;

private:
    bool moveFileToOtherDisk(const FolderItem& target, bool* moved) const;

    QString path_;
};

// The readable path text of a location: the names from the root (whose name
// is empty) down to the item, each but the last followed by ":", and a
// folder's own text ending in ":"; nil gives the empty text. Shown with every
// ":" as "/", it is the absolute path.
QString folderItemPathText(const FolderItem& item);

} // namespace fw
