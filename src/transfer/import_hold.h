#pragma once

#include <functional>

// An import owns the service table from its first look-up of the held
// services to its last merge. It lets the event loop run meanwhile (its
// progress), so a central-server reply or a job socket's reply could arrive
// then and merge a download into the table, against which the import's
// look-ups would be stale. While an import holds the table, those replies
// wait, in the order they came, and are handled once it has ended.
//
// The hold spans that stretch only: the import's file chooser, its error
// boxes and its change report come before or after it, so a reply that
// comes while one of them is open is handled as it comes, and no request
// waits on a window the user leaves open.
namespace transfer {

// Made at the import's first look-up, ended after its last merge. Holds
// nest: the table is free again when the outermost one ends. The replies
// that waited are handled at the next turn of the event loop after that,
// each through the framework's dispatch, so the import first takes what it
// needs of its merge (its counts and change lines) before any of them
// merges in turn.
class ImportHold {
public:
    ImportHold();
    ~ImportHold();
    ImportHold(const ImportHold&) = delete;
    ImportHold& operator=(const ImportHold&) = delete;
};

// An import holds the table now.
bool isImportRunning();

// Handles a reply now, or, while an import holds the table, after it.
void handleWhenNoImportRuns(std::function<void()> handle);

} // namespace transfer
