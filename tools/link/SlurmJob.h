#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "SlurmSweep.h"

namespace QuorvelZenthLink {

// The job script's tasks `tasks` as one job array (sbatch --parsable
// --array), each task logging into logs/<task>.out, with the pass-through
// options of `slurm`. Returns the job's number; throws std::runtime_error
// with what sbatch said when it refuses.
std::string SubmitJobArray(const std::string& script, const std::string& logs,
                           const std::vector<unsigned>& tasks, const SlurmOptions& slurm);

// Whether squeue still lists tasks of `job`, counted by state.
struct JobTasks {
    bool listed = false;
    std::size_t running = 0, pending = 0;
};
// Throws std::runtime_error when squeue fails (other than for a job that
// Slurm has forgotten, which has no tasks) or prints what is not a list of
// the job's tasks.
JobTasks QueuedTasks(const std::string& job);
// The tasks of `job` in what `squeue --array --format="%i %T"` printed: one
// "JOB_TASK STATE" a line. Throws std::runtime_error for any other line, so
// that text squeue prints in its place is never taken for tasks to wait for.
JobTasks ParseQueuedTasks(const std::string& job, const std::string& listing);

// Polls squeue until no task of `job` is queued or running, drawing
// "done/running/pending of total" on standard error as it changes;
// `done` counts the complete parts. squeue failing for a minute ends the
// wait with a std::runtime_error.
void WaitForJob(const std::string& job, std::size_t total,
                const std::function<std::size_t()>& done);

}  // namespace QuorvelZenthLink
