#pragma once

#include <QString>

#include "store/data_size.h"
#include "store/store_state.h"

// The data-file text, version 2.0: tagged lines ended by CR, a head, the
// line "xCoreVaultx" whose value is the core block enciphered under a
// password, and a tail.
namespace store {

// The complete data-file text of the services whose category is in
// `categoryFilter` (every service, deletion marks included, when it is
// empty), with the core block enciphered under `password`.
//
// Only a full save (empty filter and `password` exactly MasterPassword)
// updates StoredCoreBlock and StoredRecoveryClue, so that an export leaves
// the data file's own block for the next unlock. The recovery questions,
// the previous master password, the answers and the recovery clue are
// written only under MasterPassword; under another password the clue line
// stays with an empty value. Line breaks inside values never reach the text:
// in notes they become TAB, elsewhere a blank. ExportedServiceCount is the
// number of services written.
//
// Throws DataTooLarge when the core text would pass the limit of a framed
// text (data_size.h), and another failure when the core block cannot be
// enciphered; nothing is returned and nothing stored then. The data text
// itself is measured by saveEncryptedDataFile, which frames it.
QString buildServiceDataText(const TextArray& categoryFilter, const QString& password);

// Saves the open account's data file: the whole text (SaveCategoryFilter,
// MasterPassword) written to PrefsFile through saveEncryptedDataFile under
// the data file's needs-saving guard. True when the file was written or the
// guard asked for no write. A failure (services past the data file's limit,
// in words that say what to do; a file that could not be written) leaves
// the old file whole and every flag as it was, and returns false: its
// message goes to `failure`, or without one to the error reporter.
bool saveDataFile(QString* failure = nullptr);

// The UTF-8 bytes of parts of a full save's core text, counted by the same
// lines the writer writes: the lines before the records for a table of
// `serviceCount` services, and the lines of one record as record n.
qsizetype coreTextHeadSize(long serviceCount);
qsizetype serviceRecordSize(const ServiceRecordClass& record, long n);
// No less than serviceRecordSize, from the texts' lengths alone: cheap
// enough to judge a whole table by, when it is far from the limit.
qsizetype serviceRecordSizeBound(const ServiceRecordClass& record, long n);

// The UTF-8 bytes of a full save's data text around its core block: the
// lines before and after it and the block's key and line end.
qsizetype dataTextFrameSize();
// The most UTF-8 bytes a setting chosen from a list is named with: the
// password generator's types and the ways of handing over are short fixed
// names, a custom skin or button set is named by its file or folder, whose
// name has 255 bytes at most, each read as one character at most (a byte
// that is no UTF-8 as U+FFFD), of three bytes at most.
inline constexpr qsizetype kChosenNameBytes = 3 * 255;
// The most the data text can grow by with no edit: what it records of the
// windows (their places, the main window's size), of the settings (numbers,
// switches and the names chosen from lists) and of the user's choice (the
// category and the service last chosen, as the lists show them), taken from
// their widest against their present values.
qsizetype dataTextGrowthWithoutEdits(const ServiceTable& services);
// The most the core text can grow by with no edit: the use counts and
// last-use times of the live services, which every use of one rewrites,
// from their present widths to their widest (ten digits each, the time more
// where the clock is set past 2220). Nothing else in a record changes
// without an edit.
qsizetype coreTextGrowthWithoutEdits(const ServiceTable& services);
// The two framed texts of a full save of `services` with the open
// account's settings, built and enciphered as the save builds them; writes
// nothing and changes no state. With `withRoomForUses`, each live service's
// use count and last-use time are written at their widest, in pseudo-random
// digits that compress no better than what uses write: the core text is then
// larger by exactly coreTextGrowthWithoutEdits, and the data text measures
// what its block can come to. A core text past the limit, which no block can
// hold, leaves the data text at its bound.
SaveSize builtSaveSize(const ServiceTable& services, bool withRoomForUses = false);

// Copies the positions of the main window, the service editor and the
// unlock window and the main window's category and service choice into the
// module state, and sets WindowStateChanged. Does nothing before start-up
// has finished.
void saveWindowPositions();

} // namespace store
