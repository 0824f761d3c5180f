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
// (to free room or export the services) or to leave without saving.
//
// True when the data may be left: it was saved, needed no save, or the
// user chose to leave without saving. False when the user goes back, closes
// the question, or `mayAsk` is false (no one may be asked): the caller then
// keeps the program as it was.
bool saveBeforeLeaving(Leaving how, bool mayAsk = true);

} // namespace store
