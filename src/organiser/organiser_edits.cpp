#include "organiser/organiser_edits.h"

#include <utility>

namespace organiser {

void FolderEdits::rowAdded(FolderList list, int row)
{
    state(list).addedRow = row;
}

bool FolderEdits::namesAddedRow(FolderList list) const
{
    const State& s = state(list);
    return s.addedRow >= 0 || (s.open && s.open->isNew);
}

std::optional<CellEdit> FolderEdits::begin(FolderList list, CellEdit start)
{
    State& s = state(list);
    std::optional<CellEdit> ended;
    if (s.open) {
        const QString old = s.open->oldValue; // a copy: the end moves the edit out
        ended = end(list, old);
    }
    // Only the edit on the row "+" added names it; whatever edit begins
    // next, the mark is used up.
    start.isNew = start.row == s.addedRow;
    s.addedRow = -1;
    start.newValue.clear();
    s.open = std::move(start);
    return ended;
}

const std::optional<CellEdit>& FolderEdits::open(FolderList list) const
{
    return state(list).open;
}

std::optional<CellEdit> FolderEdits::end(FolderList list, const QString& text)
{
    State& s = state(list);
    std::optional<CellEdit> ended = std::exchange(s.open, std::nullopt);
    if (ended)
        ended->newValue = text;
    return ended;
}

std::vector<std::function<void()>> FolderEdits::commitRan()
{
    if (pendingCommits_ > 0)
        --pendingCommits_;
    if (pendingCommits_ > 0)
        return {};
    return std::exchange(waiting_, {});
}

bool FolderEdits::waitForCommits(std::function<void()> step)
{
    if (pendingCommits_ == 0)
        return false;
    waiting_.push_back(std::move(step));
    return true;
}

} // namespace organiser
