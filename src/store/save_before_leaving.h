#pragma once

// The last save before the program leaves the open account's data in
// memory (a quit, an account switch): unsaved changes are never dropped
// without the user's word.
namespace store {

enum class Leaving {
    Quit,
    AccountSwitch,
};

// Saves the data file (saveDataFile). When the save fails, nothing is
// written, the services and every flag stay as they were (ServiceDataChanged
// still set), and the user is asked, with the reason, whether to go back
// (to mend the cause or export the services) or to leave without saving:
// one sentence says what to do about the cause (a read-only folder, a full
// disk, services past the data file's limit, the system's file-size limit,
// a save the disk did not confirm, anything else), and leaving is said to
// lose the changes only where the file does not hold them.
//
// True when the data may be left: it was saved, needed no save, or the
// user chose to leave without saving. False when the user goes back, closes
// the question, or `mayAsk` is false (no one may be asked): the caller then
// keeps the program as it was.
bool saveBeforeLeaving(Leaving how, bool mayAsk = true);

} // namespace store
