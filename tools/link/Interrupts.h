#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelZenthLink {

// SIGINT, SIGTERM and SIGHUP end a run cleanly: every worker process and
// gnuplot we started is killed, the private output folder is removed (so
// nothing that looks like a result is left), one line says so on standard
// error, and the tool exits with 128 plus the signal's number.
//
// Call first in main, before any thread starts: the signals are blocked in
// every thread and taken by one thread of their own, so a worker thread is
// never interrupted in the middle of a model call.
//
// Two other ways a run can end half-way are handled the same way: a model
// library that ends the process from inside a call (exit) makes the tool
// exit with status 1, naming the model and the call, with the same clean-up;
// and a file-size limit (ulimit -f) makes a write fail with its cause
// instead of killing the tool with SIGXFSZ.
void HandleInterrupts();

// In a forked worker: a model that ends the worker from inside a call is
// reported through `report` (which the parent reads) before the worker
// ends with status 1, instead of cleaning up what belongs to the parent.
void ReportModelExitsTo(std::function<void(const std::string&)> report);

// A child process to kill when the run is interrupted.
void WatchChild(pid_t child);
void ForgetChild(pid_t child);

// A command to run (no shell; the program found on PATH) when the run is
// interrupted, after the children are killed, and a line to print after
// the usual one; an empty command forgets it. For work handed to another
// system, such as a batch queue, that must be cancelled there.
void RunOnInterrupt(const std::vector<std::string>& command, const std::string& note);

// A folder to remove when the run is interrupted.
void RemoveOnInterrupt(const std::string& folder);
void KeepOnInterrupt(const std::string& folder);

// Held while a result is renamed into place, so that an interrupt either
// comes before it (nothing is left) or after it (the result is whole).
std::unique_lock<std::mutex> HoldInterrupts();

// In a forked worker: the signals back to their defaults, and death with
// the parent, however it ends. Returns false when the parent is gone.
bool PrepareWorkerProcess(pid_t parent);

}  // namespace QuorvelZenthLink
