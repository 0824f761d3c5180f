#pragma once

#include <QString>

#include <cstdint>

#include "framework/files/folder_item.h"

// The distribution import: a distribution text (from a ".qnd" file, a web
// page or a central-server reply) checked, decrypted and merged into the
// service table.
namespace transfer {

// Reads the text from the file when one is given (else takes `text`),
// checks, decrypts and merges it, and reports in the job's name. The answer
// is an import status word ("" for a failure caught inside).
QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName);

// 0 for a status word that means the import went through or had nothing to
// do, 100 for a failure.
int32_t autoImportErrorCode(const QString& word);

} // namespace transfer
