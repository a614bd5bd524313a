/*
 * Builds the bash script that each Slurm array task runs, together with the inputs the script
 * needs. Those inputs are the sweep's own arguments without the submission-only options, each
 * single-quoted for the shell, and the task list in sbatch's --array range syntax. Each task runs
 * the same program in the submitting directory, with its shard and part folder taken from
 * SLURM_ARRAY_TASK_ID.
 */
#include "SlurmJobScript.h"

#include <cstring>

namespace QuorvelZenthLink {

namespace {

// The options of a submission, which the tasks must not see.
bool SubmissionOnly(const std::string& name) {
    for (const char* option :
         {"--out", "--slurm", "--shards", "--slurm-partition", "--slurm-time", "--slurm-option"}) {
        if (name == option) return true;
    }
    return false;
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Ends the quote, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string JobScript(const ShardCommand& command) {
    std::string script =
        "#!/bin/bash\n"
        "# One shard of a zenth-link sweep per task of a Slurm job array: task K\n"
        "# runs shard K of " +
        std::to_string(command.shards) +
        " and writes its part into parts/K, which appears only\n"
        "# once the part is complete. Written by zenth-link sweep --slurm, which\n"
        "# submits it, waits for the tasks and merges their parts.\n"
        "set -eu\n"
        "cd " +
        ShellQuoted(command.directory) +
        "\n"
        "exec " +
        ShellQuoted(command.program) + " sweep";
    bool jobsGiven = false;
    for (const std::string& argument : command.arguments) {
        script += " " + ShellQuoted(argument);
        // Matches both "--jobs 4" and "--jobs=4", since only the part before '=' is compared.
        jobsGiven = jobsGiven || argument.substr(0, argument.find('=')) == "--jobs";
    }
    // A task has the cores Slurm gave it, not the node's.
    if (!jobsGiven) script += " \\\n    --jobs \"${SLURM_CPUS_PER_TASK:-1}\"";
    // For task 3 of 8 this gives --shard 3/8 and --out with the quoted parts folder followed
    // directly by 3, so the task writes into parts/3.
    script += " \\\n    --shard \"$SLURM_ARRAY_TASK_ID/" + std::to_string(command.shards) +
              "\" --out " + ShellQuoted(command.parts + "/") + "\"$SLURM_ARRAY_TASK_ID\"\n";
    return script;
}

std::vector<std::string> ShardArguments(int argc, const char* const* argv) {
    std::vector<std::string> kept;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "sweep") != 0) ++first;
    for (int i = first + 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::string name = argument.substr(0, argument.find('='));
        if (!SubmissionOnly(name)) {
            kept.push_back(argument);
            continue;
        }
        // "--slurm" is a flag; the others take the next word unless given as
        // "--name=value".
        if (name != "--slurm" && argument.find('=') == std::string::npos) ++i;
    }
    return kept;
}

std::string ArrayRanges(const std::vector<unsigned>& tasks) {
    std::string ranges;
    // Merges each run of consecutive numbers: {0, 1, 2, 5, 7, 8} gives "0-2,5,7-8". Only
    // neighbours that differ by exactly 1 are merged, so unsorted input is written in its own
    // order.
    for (std::size_t i = 0; i < tasks.size();) {
        std::size_t last = i;
        while (last + 1 < tasks.size() && tasks[last + 1] == tasks[last] + 1) ++last;
        if (!ranges.empty()) ranges += ",";
        ranges += std::to_string(tasks[i]);
        if (last > i) ranges += "-" + std::to_string(tasks[last]);
        i = last + 1;
    }
    return ranges;
}

}  // namespace QuorvelZenthLink
