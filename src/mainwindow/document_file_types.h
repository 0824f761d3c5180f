#pragma once

#include <optional>

#include "framework/files/file_types.h"

// The program's five document types, defined once at start-up and known to
// the rest of the program by name only ("QN_encrypted", "text/plain;text/csv").
namespace mainwindow {

// Defines the five types in order and registers each with fw::fileTypes().
// Errors pass to the caller; types registered before one stay.
void defineFileTypes();

// The program's final clean-up: empties the five variables in order. The
// registry keeps the types.
void releaseFileTypes();

// The open-dialog filter for a type list: one name or several joined by
// ";" ("text/plain;text/csv"), names matched ignoring case.
QString fileTypeFilter(const QString& typeList, bool allFiles = false);

// The five module variables; empty until defineFileTypes runs.
extern std::optional<fw::FileType> TextFileType;
extern std::optional<fw::FileType> EncryptedFileType;
extern std::optional<fw::FileType> DistributionFileType;
extern std::optional<fw::FileType> CSVFileType;
extern std::optional<fw::FileType> HTMLFileType;

} // namespace mainwindow
