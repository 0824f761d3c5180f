#include "transfer/distribution_import.h"

namespace transfer {

// Placeholder bodies until the import is written: nothing is read, and the
// empty answer counts as a failure.
QString autoImportFolderItem(const fw::FolderItem*, const QString&, const QString&)
{
    return QString();
}

int32_t autoImportErrorCode(const QString& word)
{
    return word.isEmpty() ? 100 : 0;
}

} // namespace transfer
