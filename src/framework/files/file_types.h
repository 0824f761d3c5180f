#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace fw {

// A document type as the dialogs know it. The Mac type and creator codes are
// kept as metadata only: files are told apart by extension.
struct FileType {
    QString name;
    QString extensions; // each with its leading dot, joined by ";" (".htm;.html")
    QString macType;
    QString macCreator;

    QStringList extensionList() const; // ".htm", ".html"
};

// The registry of document types, found by name ignoring case.
class FileTypes {
public:
    // Registers a type; a type of the same name is replaced in its place.
    void add(const FileType& type);
    const FileType* find(const QString& name) const;
    QStringList extensions(const QString& name) const;
    // A file dialog filter for the named types, "name (*.ext …)" joined with
    // ";;", with "All files (*)" last when asked for. Unknown names are left
    // out. With more than one type, a first filter shows the files of them
    // all ("text/plain or text/csv (*.txt *.csv)").
    QString filter(const QStringList& names, bool allFiles = false) const;
    const std::vector<FileType>& types() const { return types_; }
    void clear() { types_.clear(); }

private:
    std::vector<FileType> types_;
};

// The program's one registry, filled at start.
FileTypes& fileTypes();

} // namespace fw
