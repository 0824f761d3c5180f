#pragma once

#include <QString>

#include "framework/files/folder_item.h"
#include "store/store_state.h"

// The encrypted data export (".qne"): the data-file text of chosen
// categories, its core block under a password chosen for the file, in the
// data file's own encrypted form; and its import, merged by the one merge
// rule.
namespace transfer {

// "QN data " + the short date with each "/" as "-" + ".qne".
QString proposedExportName();

// Asks for the file to write (proposing proposedExportName()) and writes
// the export there; a cancelled choice writes nothing.
void exportServicesToFile(const store::TextArray& categories, const QString& password);

// Writes the export of the services of `categories` under `password` to
// the file, replacing it whole; under another password than the master
// password the recovery questions and clue stay out. The file is written
// whatever the needs-saving flag says. A failure is reported and leaves an
// existing file as it was; the answer says whether the file was written.
bool writeServicesExport(const fw::FolderItem& file, const store::TextArray& categories, const QString& password);

// Asks for an export to open and imports it with the typed password; a
// cancelled choice does nothing.
void importServicesFromFile(const QString& password);

// Imports the export in `file`: a file that does not open under the
// password (a wrong password, a damaged or foreign file) gets the message
// "Master passwords don't match." and changes nothing; otherwise its
// services are merged and the result is logged and shown, or the message
// that nothing changed, with the number of records checked.
void importServicesFromExport(const fw::FolderItem& file, const QString& password);

} // namespace transfer
