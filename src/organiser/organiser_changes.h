#pragma once

#include <QString>

#include <functional>

// What the organiser changes in the service table, the category list and
// the job list: moving dropped services, renaming and merging categories
// and subcategory levels, and deleting a bookmark. Every change marks the
// data changed (ServiceDataChanged), so the next save writes it; the
// callers save. Services are found by name among the live ones only, so a
// deletion mark of the same name is never moved, shown or deleted again.
namespace organiser {

// The update time of a change made now: the clock's whole seconds.
QString changeStamp();

// Drops. `droppedText` holds service names, each after a TAB; names of no
// live service are skipped, and a name shared by several services moves
// the last of them. One stamp serves every service a drop moves. Each
// returns the number of services moved.
//
// Onto a category: a category the list does not hold yet (one added in the
// organiser) is listed and the list sorted first, even when no name
// matches. The services take the category and, unless it is "Bookmark",
// lose their subcategory. A refused category name moves nothing.
long moveToCategory(const QString& droppedText, const QString& category);
// Onto a subcategory: the services keep their category and take
// `subCategory` in its stored form ("upper", "upper/lower" or "").
long moveToSubcategory(const QString& droppedText, const QString& subCategory);

// Answers the merge question: true to merge into the existing name.
using MergeQuestion = std::function<bool()>;

// Renames. Each refuses a name that may not be given (with a message, and
// nothing changes), asks `askMerge` when the new name exists already at
// that level and goes on only on its yes, and returns whether it went on
// (the list concerned is then rebuilt).
//
// A category: the list entry of the old name is replaced by the new one,
// or removed on a merge; its services take the new name and a new stamp.
// For the account "Default" the job list's categories follow, the list is
// saved and the scheduler comes back at the next quarter minute, whatever
// the save did (a failed save is reported). The marks of imported texts
// and up-to-date exports are emptied for every account. An old name the
// list does not hold (one added in the organiser) changes nothing.
bool renameCategory(const QString& oldName, const QString& newName, const MergeQuestion& askMerge);
// An upper level within `category`: every service of the category whose
// upper level is the old name takes the new one, its lower level kept.
bool renameUpperLevel(const QString& category, const QString& oldName, const QString& newName,
                      const MergeQuestion& askMerge);
// A lower level within `category` under the upper level `upper`.
bool renameLowerLevel(const QString& category, const QString& upper, const QString& oldName, const QString& newName,
                      const MergeQuestion& askMerge);

// The job-list part of a category rename, for the account "Default": the
// scheduler's timer is off while the list is rewritten and saved, and
// resynchronised on every path. Returns "" or why the save failed (also
// reported to the user).
QString renameCategoryInJobs(const QString& oldName, const QString& newName);

// Index of the first live service of that name, or -1.
long findLiveService(const QString& name);

// Turns the first live service of that name into a deletion mark: update
// time "-" and the seconds, category "Deleted", user name and password
// "O", no notes and no web address; its name and subcategory stay. Returns
// false (and changes nothing) when there is no such service.
bool deleteService(const QString& name);

} // namespace organiser
