#include "mainwindow/document_file_types.h"

#include <QStringList>

namespace mainwindow {

std::optional<fw::FileType> TextFileType;
std::optional<fw::FileType> EncryptedFileType;
std::optional<fw::FileType> DistributionFileType;
std::optional<fw::FileType> CSVFileType;
std::optional<fw::FileType> HTMLFileType;

namespace {

void define(std::optional<fw::FileType>& variable, const char* name, const char* extensions, const char* macType,
            const char* macCreator)
{
    variable.emplace();
    variable->name = QString::fromLatin1(name);
    variable->extensions = QString::fromLatin1(extensions);
    variable->macType = QString::fromLatin1(macType);
    variable->macCreator = QString::fromLatin1(macCreator);
    fw::fileTypes().add(*variable);
}

} // namespace

void defineFileTypes()
{
    define(TextFileType, "text/plain", ".txt", "TEXT", "????");
    define(EncryptedFileType, "QN_encrypted", ".qne", "qnde", "qnde");
    define(DistributionFileType, "QN_encrypted_dist", ".qnd", "qndd", "qndd");
    define(CSVFileType, "text/csv", ".csv", "TEXT", "????");
    define(HTMLFileType, "text/html", ".htm;.html", "TEXT", "????");
}

QString fileTypeFilter(const QString& typeList, bool allFiles)
{
    QStringList names;
    for (const QString& name : typeList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << name.trimmed();
    return fw::fileTypes().filter(names, allFiles);
}

void releaseFileTypes()
{
    TextFileType.reset();
    EncryptedFileType.reset();
    DistributionFileType.reset();
    CSVFileType.reset();
    HTMLFileType.reset();
}

} // namespace mainwindow
