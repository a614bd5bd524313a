#pragma once

#include <string>
#include <vector>

#include "Commands.h"

namespace QuorvelZenthLink {

// `zenth-link sweep --slurm`: the sweep's shards as one Slurm job array.
struct SlurmOptions {
    bool enabled = false;
    unsigned shards = 0;  // 0: one per grid point, at most kDefaultShards
    std::string partition, timeLimit;
    std::vector<std::string> sbatchOptions;  // passed to sbatch as given
};
constexpr unsigned kDefaultShards = 64;
// Slurm's default MaxArraySize allows task numbers up to 1000.
constexpr unsigned kLargestShards = 1000;

// Empty when `text` may go to sbatch as one of its long options
// ("--name" or "--name=value"); otherwise why not: among them the options
// zenth-link sets itself, also as the starts of their names that sbatch
// takes for them (--arr for --array).
std::string CheckSbatchOption(const std::string& text);

// Keeps its state in the work folder beside --out (--out's name plus
// ".slurm"): the job script, which also tells whether a later command is
// the same sweep, the job's number, the tasks' logs in logs/ and the parts
// in parts/K. It submits the shards that have no complete part as one
// `sbatch --array` job, shows the job's progress while it waits, and once
// every part is complete merges them into --out and removes the work
// folder. When a shard fails it says which and throws, leaving the work
// folder: the same command then submits only the shards without a part.
// `arguments` are the sweep's own (ShardArguments). Throws InputError and
// std::runtime_error.
int SlurmSweepCommand(const CommandOptions& options, const SlurmOptions& slurm,
                      const std::vector<std::string>& arguments);

}  // namespace QuorvelZenthLink
