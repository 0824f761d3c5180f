#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace organiser {

// The organiser's three folder lists, whose cells the user renames.
enum class FolderList { Categories, UpperLevels, LowerLevels };

// An edit of a cell of one of the folder lists: the row and the texts before
// and after, whether it named a row added with "+", and the category and
// upper level chosen when it began.
struct CellEdit {
    // Which edit it is, counted from the first.
    int serial = 0;
    int row = -1;
    int column = 0;
    QString oldValue;
    QString newValue;
    bool isNew = false;
    QString category;
    QString upper;
};

// The edits of the folder lists. Each list has at most one open edit,
// begun when a cell's editor opens and ended exactly once by whatever ends
// it (a key, a click, "+", the window's closing or losing the focus): that
// edit, and no other, goes on to its commit. Commits run after the event
// that ended their edit.
//
// A refill of the lists never ends an edit: asked for while an editor of
// the lists is open or a commit is still to run, it waits until there is
// neither, and then runs once however often it was asked for, so that it
// shows what every commit made and leaves the editor the user opened (an
// added row's among them) alone. It waits for a drag of services under way
// too, whose drop goes to the row under the pointer.
class FolderEdits {
public:
    // "+" added `row` to the list: the edit that begins on that row names
    // an added row.
    void rowAdded(FolderList list, int row);
    // Whether the list's next or open edit names a row added with "+".
    bool namesAddedRow(FolderList list) const;

    // A cell's editor opened. `start` holds what the edit needs at its end
    // (its isNew is set here). An edit of the list still open, whose editor
    // closed unannounced, ends first with its old text and is returned, to
    // be committed (as no change) before the new one. Refills waiting go on
    // waiting for the new edit.
    std::optional<CellEdit> begin(FolderList list, CellEdit start);
    // The list's edit under way, if any.
    const std::optional<CellEdit>& open(FolderList list) const;
    // The editor closed with `text` in the edit's cell: the open edit ends
    // and is returned; none when no edit is open (it has ended already).
    std::optional<CellEdit> end(FolderList list, const QString& text);
    // The list's edit that ended last.
    const std::optional<CellEdit>& lastEnded(FolderList list) const { return state(list).lastEnded; }

    // A commit is queued to run after the event.
    void commitQueued() { ++pendingCommits_; }
    // A queued commit has run. Returns the steps due now: when it was the
    // last queued commit and no edit is open either, the refills first, so
    // that a step that waited for the commits (Done's hiding) finds the
    // lists whole; then, when it was the last queued commit, the steps that
    // waited for the commits. Each kind comes in the order first asked for.
    std::vector<std::function<void()>> commitRan();
    int pendingCommits() const { return pendingCommits_; }

    // Keeps `step` until the queued commits have run and returns true; false
    // when none is queued, for the caller to run it at once.
    bool waitForCommits(std::function<void()> step);

    // A drag of services is under way, and has ended: a refill would move
    // the rows under the pointer, so it waits for the drop. The end returns
    // the refills due then.
    void dragStarted() { dragging_ = true; }
    std::vector<std::function<void()>> dragEnded();

    // No editor of the lists is open, no commit is queued and no drag is
    // under way: a refill may run.
    bool settled() const;
    // Keeps the refill `step` under `key` until the lists are settled and
    // returns true: asked for again under the same key while it waits, it
    // still runs once (the latest step). False when they are settled now,
    // for the caller to run it at once.
    bool refillWhenSettled(int key, std::function<void()> step);
    // Whether a refill waits under `key`.
    bool refillWaits(int key) const;

private:
    struct State {
        std::optional<CellEdit> open;
        std::optional<CellEdit> lastEnded;
        int addedRow = -1;
    };
    struct Refill {
        int key;
        std::function<void()> step;
    };
    State& state(FolderList list) { return lists_[size_t(list)]; }
    const State& state(FolderList list) const { return lists_[size_t(list)]; }
    // The waiting refills, taken out when the lists are settled.
    std::vector<std::function<void()>> dueRefills();

    std::array<State, 3> lists_;
    int pendingCommits_ = 0;
    int serial_ = 0;
    std::vector<std::function<void()>> waiting_;
    std::vector<Refill> refills_;
    bool dragging_ = false;
};

} // namespace organiser
