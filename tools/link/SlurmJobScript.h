#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The command every task of a sweep's job array runs: the same zenth-link,
// in the same working directory, with the same sweep options, on the shard
// numbered by the task.
struct ShardCommand {
    std::string program;                 // absolute path of zenth-link
    std::string directory;               // absolute working directory of the submission
    std::vector<std::string> arguments;  // the sweep's options, without --out and --slurm*
    unsigned shards = 1;
    std::string parts;  // absolute folder; task K writes its part into parts/K
};

// `text` as one word of a POSIX shell, whatever it holds.
std::string ShellQuoted(const std::string& text);

// The job script: a bash script that runs task $SLURM_ARRAY_TASK_ID's shard,
// with as many workers as the task has cores unless the arguments say --jobs.
std::string JobScript(const ShardCommand& command);

// The sweep's arguments of a command line (everything after `sweep`), less
// --out and the options that only the submission reads (--slurm, --shards,
// --slurm-partition, --slurm-time, --slurm-option), each in either of its
// forms "--name value" and "--name=value".
std::vector<std::string> ShardArguments(int argc, const char* const* argv);

// "1-3,5,7-8" of ascending task numbers, as sbatch --array takes them.
std::string ArrayRanges(const std::vector<unsigned>& tasks);

}  // namespace QuorvelZenthLink
