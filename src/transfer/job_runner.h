#pragma once

#include <QString>

#include <cstdint>

// The job runner: runs one job of the distribution job list once, at the
// moment it is called, by the kind of its location (the first seven
// characters): "file://" export and import, "http://" import, "Brindle"
// (the maker's web server, online sync) and "QNServe" (the central server).
//
// A run that ends within the call (nothing to run, a file export or import,
// an "http://" exporter) gives back its queue entry itself; a run that sends
// a request leaves the entry at the head for the handling that ends the
// request. Only a run started from the queue touches the queue, and then
// only its own entry.
namespace transfer {

// Runs the job at that index: useSaved takes its fields from the saved job
// list, otherwise from the auto-distribution window's working copy. Such a
// run is not the queue's: it never touches the queue.
void runDistributionJob(int32_t jobIndex, bool useSaved);

// The scheduler's run of the queue head: fromQueue makes the run owe the
// queue the head's entry.
void runDistributionJob(int32_t jobIndex, bool useSaved, bool fromQueue);

// What stopped a job that failed by an exception, in words. Only inside a
// catch block, of the exception being handled.
QString jobFailureReason();

// A job of that type ("Export" or "Import") and name failed: the
// auto-distribution window's status line, the activity log and the monitor
// say why; an online sync's window says so too, and the sync ends.
void reportFailedJob(const QString& type, const QString& name, bool onlineSync, const QString& why);

} // namespace transfer
