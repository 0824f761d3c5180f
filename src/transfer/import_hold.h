#pragma once

#include <functional>

// An import owns the service table from its first look-up of the held
// services to its last merge. It lets the event loop run meanwhile (its
// progress), so a central-server reply or a job socket's reply could arrive
// then and merge a download into the table, against which the import's
// look-ups would be stale. While an import holds the table, those replies
// wait, in the order they came, and are handled once it has ended.
namespace transfer {

// Made at the start of an import, ended with it. Holds nest: the table is
// free again when the outermost one ends, and the replies that waited are
// handled then, each through the framework's dispatch.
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
