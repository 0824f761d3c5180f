#pragma once

#include <QString>

namespace transfer {

// The text of a bookmark file's titles with its HTML character references
// replaced by a fixed table, row by row in the table's order: the first
// thirteen rows ignore letter case, the others match exactly. A reference
// the table does not hold passes unchanged. Never fails.
QString decodeHTMLEntities(const QString& text);

} // namespace transfer
