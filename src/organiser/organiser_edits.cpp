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
    start.serial = ++serial_;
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
    if (ended) {
        ended->newValue = text;
        s.lastEnded = ended;
    }
    return ended;
}

std::vector<std::function<void()>> FolderEdits::commitRan()
{
    if (pendingCommits_ > 0)
        --pendingCommits_;
    if (pendingCommits_ > 0)
        return {};
    std::vector<std::function<void()>> due = dueRefills();
    for (std::function<void()>& step : std::exchange(waiting_, {}))
        due.push_back(std::move(step));
    return due;
}

std::vector<std::function<void()>> FolderEdits::dragEnded()
{
    dragging_ = false;
    return dueRefills();
}

std::vector<std::function<void()>> FolderEdits::dueRefills()
{
    std::vector<std::function<void()>> due;
    if (settled())
        for (Refill& refill : std::exchange(refills_, {}))
            due.push_back(std::move(refill.step));
    return due;
}

bool FolderEdits::waitForCommits(std::function<void()> step)
{
    if (pendingCommits_ == 0)
        return false;
    waiting_.push_back(std::move(step));
    return true;
}

bool FolderEdits::settled() const
{
    if (pendingCommits_ > 0 || dragging_)
        return false;
    for (const State& s : lists_)
        if (s.open)
            return false;
    return true;
}

bool FolderEdits::refillWhenSettled(int key, std::function<void()> step)
{
    if (settled())
        return false;
    for (Refill& refill : refills_)
        if (refill.key == key) {
            refill.step = std::move(step);
            return true;
        }
    refills_.push_back({ key, std::move(step) });
    return true;
}

bool FolderEdits::refillWaits(int key) const
{
    for (const Refill& refill : refills_)
        if (refill.key == key)
            return true;
    return false;
}

} // namespace organiser
