/*
 * Runs a sweep as one Slurm job array and merges its parts into --out. SlurmSweepCommand checks
 * --out, opens and locks the work folder, and refuses to go on while the folder's last job is
 * still queued. It then counts the sweep's points by opening the models and fixes the shard count,
 * and builds the job script that the folder adopts. Only shards without a complete part are
 * submitted; after the wait the parts are merged and the work folder is removed, while a failure
 * leaves the folder for the same command to resume.
 */
#include "SlurmSweep.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "ChildProgram.h"
#include "InputError.h"
#include "Interrupts.h"
#include "ModelSource.h"
#include "OutputFolder.h"
#include "SlurmJob.h"
#include "SlurmJobScript.h"
#include "SlurmWorkFolder.h"
#include "SweepChannels.h"
#include "SweepGrid.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

// The job script starts every task with this absolute path, read from the running process's /proc
// link, so the tasks run the same binary as the submission.
std::string RunningProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the running zenth-link: " + error.message());
    return self.string();
}

// The sweep's points (grid points times channels), from the models as the
// tasks will open them; they write their debug logs into a scratch folder
// in the work folder.
std::size_t SweepPoints(const CommandOptions& options, const std::string& work) {
    const std::string scratch = work + "/models";
    std::error_code error;
    fs::create_directory(scratch, error);
    if (error) throw std::runtime_error("cannot make " + scratch + ": " + error.message());
    std::size_t gridPoints = 0;
    {
        // Relative paths mean what they meant where the command was given.
        const ModelOptions transmitter = WithAbsolutePaths(options.transmitter);
        const ModelOptions receiver = WithAbsolutePaths(options.receiver);
        // The inner block bounds inScratch and both models, so they end before remove_all runs on
        // the scratch folder.
        const WorkingDirectory inScratch(scratch);
        const double interval = options.link.sampleInterval, bit = options.link.bitTime;
        auto tx = ModelSource::Open(transmitter, "transmitter", interval, bit);
        auto rx = ModelSource::Open(receiver, "receiver", interval, bit);
        gridPoints = SweepGrid::Parse(options.grid, *tx, *rx).points();
    }
    fs::remove_all(scratch, error);
    // With no channel files the sweep still counts one channel; e.g. a grid of 12 points on 3
    // channels gives 36 points.
    const std::size_t channels =
        std::max<std::size_t>(1, SweepChannelFiles(options.channels, options.channelList).size());
    if (gridPoints * channels > largestSweepPoints) {
        throw InputError("--grid of " + std::to_string(gridPoints) + " points on " +
                         std::to_string(channels) + " channels: more than " +
                         std::to_string(largestSweepPoints) + " points");
    }
    return gridPoints * channels;
}

// With no --shards there is one shard per point, up to kDefaultShards: 10 points give 10 shards
// and 500 points give 64. An explicit count above the point count is refused.
unsigned ShardCount(const SlurmOptions& slurm, std::size_t points) {
    if (slurm.shards == 0) {
        return static_cast<unsigned>(std::min<std::size_t>(points, kDefaultShards));
    }
    if (slurm.shards > points) {
        throw InputError("--shards " + std::to_string(slurm.shards) + ": the sweep has " +
                         std::to_string(points) + " points; give from 1 to " +
                         std::to_string(std::min<std::size_t>(points, kLargestShards)));
    }
    return slurm.shards;
}

}  // namespace

std::string CheckSbatchOption(const std::string& text) {
    // --NAME[=VALUE]: a letter, then letters, digits and dashes; a value of
    // one line. Checked by hand: a value may be of any length.
    const std::string name = text.substr(0, text.find('='));
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    bool form = name.size() > 2 && name.compare(0, 2, "--") == 0 && letter(name[2]) &&
                text.find_first_of("\n\r") == std::string::npos;
    for (std::size_t i = 3; form && i < name.size(); ++i) {
        form = letter(name[i]) || (name[i] >= '0' && name[i] <= '9') || name[i] == '-';
    }
    if (!form) return "'" + text + "' is not an sbatch long option, --NAME or --NAME=VALUE";
    // sbatch takes any start of a long option that names one option alone.
    for (const std::string own : {"--array", "--parsable", "--wrap", "--output", "--error"}) {
        // A name clashes when it is a start of one of these: '--arr' and '--out' are refused as
        // --array and --output. A longer name such as '--arrays' passes, since compare finds it
        // differs.
        if (own.compare(0, name.size(), name) != 0) continue;
        if (name == own) return "'" + text + "': zenth-link sets " + own + " itself";
        return "'" + text + "': sbatch reads " + name + " as " + own +
               ", which zenth-link sets itself";
    }
    // Empty means sbatch may take the option as given.
    return std::string();
}

int SlurmSweepCommand(const CommandOptions& options, const SlurmOptions& slurm,
                      const std::vector<std::string>& arguments) {
    CheckSizes(options);
    const std::string out = AbsolutePath(options.out);
    // '/' would lose its only character when the trailing slash is stripped below, which would
    // leave the work folder as '.slurm' relative to the current directory.
    if (out.empty() || out == "/") {
        throw InputError("--out '" + options.out + "': give the path of a folder to make");
    }
    // What the merge would refuse at the end, refused before anything runs.
    RefuseInputsInOut(options);
    CheckOutputFolder(out, out);
    // The trailing slash is dropped so that '/data/run/' gets the folder '/data/run.slurm' beside
    // it, not inside it.
    SlurmWorkFolder work(out.back() == '/' ? out.substr(0, out.size() - 1) : out);

    // A job of an earlier run that still runs would write into parts/.
    const std::string earlier = work.LastJob();
    // This check comes before ClearLeftovers, which deletes unfinished part folders that a running
    // task could still be writing.
    if (!earlier.empty() && QueuedTasks(earlier).listed) {
        throw InputError("--out " + out, "Slurm job " + earlier +
                                             " of this sweep is still queued "
                                             "or running; wait for it to end (or scancel " +
                                             earlier + "), then run the command again");
    }

    const unsigned shards = ShardCount(slurm, SweepPoints(options, work.path()));
    ShardCommand command;
    command.program = RunningProgram();
    command.directory = fs::current_path().string();
    command.arguments = arguments;
    command.shards = shards;
    command.parts = work.parts();
    // Everything set in command goes into the script text, which Adopt compares with any script
    // already in the folder.
    work.Adopt(JobScript(command));

    // This runs only once no earlier job of this folder is listed, so no task is writing into
    // parts/.
    work.ClearLeftovers(shards);
    // Complete parts are kept, so a rerun submits only the missing shards, e.g. the array '2,5'.
    std::vector<unsigned> missing = work.MissingParts(shards);
    if (!missing.empty()) {
        const std::string job = SubmitJobArray(work.script(), work.logs(), missing, slurm);
        // While the job runs, an interrupt cancels it with scancel and prints where the parts
        // stay; the empty call after the wait clears this handler.
        RunOnInterrupt({"scancel", job}, "cancelled Slurm job " + job +
                                             "; the complete parts "
                                             "stay in " +
                                             work.path() + ": the same command resumes the sweep");
        // The job is recorded right after submission, so the next command's LastJob check sees it.
        work.RecordJob(job);
        std::printf("slurm job %s: shards %s of %u (logs in %s)\n", job.c_str(),
                    ArrayRanges(missing).c_str(), shards, work.logs().c_str());
        std::fflush(stdout);
        // The progress callback counts complete parts: 64 shards with 10 missing report 54.
        WaitForJob(job, shards, [&] {
            return static_cast<std::size_t>(shards) - work.MissingParts(shards).size();
        });
        RunOnInterrupt({}, "");
        // The parts are counted again after the wait, because a task can end without writing its
        // part.
        missing = work.MissingParts(shards);
        if (!missing.empty()) {
            throw std::runtime_error("shard" + std::string(missing.size() > 1 ? "s " : " ") +
                                     ArrayRanges(missing) + " of " + std::to_string(shards) +
                                     " did not complete (see their logs " + work.logs() +
                                     "/SHARD.out); the complete parts stay in " + work.path() +
                                     ": run the same command again to run only the missing shards");
        }
    } else {
        std::printf("all %u parts are complete in %s\n", shards, work.parts().c_str());
    }

    CommandOptions merge;
    merge.out = out;
    for (unsigned shard = 1; shard <= shards; ++shard) {
        merge.parts.push_back(work.parts() + "/" + std::to_string(shard));
    }
    // A failed merge keeps the work folder, so the next run finds no missing part and only merges
    // again.
    try {
        const int status = MergeCommand(merge);
        if (status != 0) throw std::runtime_error("exit status " + std::to_string(status));
    } catch (const std::runtime_error& error) {
        // InputError included: a part that does not fit is named in the message.
        throw std::runtime_error(std::string(error.what()) + "; merging the parts into --out " +
                                 out + " failed, and they stay in " + work.path() +
                                 ": the same command merges them again");
    }
    // The work folder, with its lock file and job-id, is removed only after a successful merge.
    work.Remove();
    return 0;
}

}  // namespace QuorvelZenthLink
