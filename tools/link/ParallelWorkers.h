#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace QuorvelZenthLink {

enum class WorkerKind { Threads, Processes };

// Where and how the tasks run. Model libraries write debug logs into the
// working directory: threads all run in `scratch`, each process in a
// folder of its own below it.
struct WorkerPlan {
    WorkerKind kind = WorkerKind::Processes;
    unsigned count = 1;
    std::string scratch;  // absolute, created by the caller
};

// Runs task(i) once for every i in [0, count), each worker taking the next
// task when it has finished one. A task hands its results back through
// memory that the workers share with the caller (SharedArray). `report`
// gets the number of finished tasks now and then, on the calling thread.
// The first task that throws stops the others from starting new tasks;
// RunInParallel then throws with its message: an InputError when the task
// threw one, std::runtime_error otherwise (or with how a worker process
// ended, when it died, or when one ended with a task unfinished). Worker
// processes die with the caller, and are killed when it is interrupted
// (Interrupts.h); a model that ends one from inside a call is reported as
// the failure (Interrupts.h, ReportModelExitsTo).
void RunInParallel(std::size_t count, const WorkerPlan& plan,
                   const std::function<void(std::size_t)>& task,
                   const std::function<void(std::size_t)>& report);

// Parses "threads" or "processes"; throws InputError.
WorkerKind ParseWorkerKind(const std::string& text);
const char* WorkerKindName(WorkerKind kind);

}  // namespace QuorvelZenthLink
