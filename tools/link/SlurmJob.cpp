/*
 * Submits a sweep's shards to Slurm as one job array and waits for it by polling squeue.
 * SubmitJobArray runs sbatch and takes the job number from its parsable output. WaitForJob then
 * calls QueuedTasks repeatedly; QueuedTasks runs squeue and hands the listing to ParseQueuedTasks.
 * WaitForJob redraws a progress line on the tool's standard error whenever the counts change. The
 * wait ends once squeue lists no task of the job, or it throws after a minute without a usable
 * answer.
 */
#include "SlurmJob.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ModelStderr.h"
#include "SlurmJobScript.h"
#include "ChildProgram.h"

namespace QuorvelZenthLink {

namespace {

// sbatch reads % in a file name as a pattern; %% is a plain %.
std::string WithoutPatterns(const std::string& path) {
    std::string plain;
    for (char c : path) {
        plain += c;
        // Each % is doubled, so "runs%1" becomes "runs%%1".
        if (c == '%') plain += '%';
    }
    return plain;
}

void Draw(const std::string& job, std::size_t total, std::size_t done, const JobTasks& tasks,
          bool terminal) {
    const std::string line = "slurm job " + job + ": " + std::to_string(done) + " of " +
                             std::to_string(total) + " shards done, " +
                             std::to_string(tasks.running) + " running, " +
                             std::to_string(tasks.pending) + " pending";
    if (terminal) {
        // The carriage return and 70-column padding let a shorter line fully overwrite a longer
        // one on the same terminal row.
        dprintf(ToolStderr(), "\r%-70s", line.c_str());
    } else {
        // Away from a terminal, each change gets its own line, so a log file holds no carriage
        // returns.
        dprintf(ToolStderr(), "%s\n", line.c_str());
    }
}

}  // namespace

std::string SubmitJobArray(const std::string& script, const std::string& logs,
                           const std::vector<unsigned>& tasks, const SlurmOptions& slurm) {
    std::vector<std::string> command = {"sbatch", "--parsable", "--array=" + ArrayRanges(tasks),
                                        "--job-name=zenth-sweep",
                                        "--output=" + WithoutPatterns(logs + "/") + "%a.out"};
    if (!slurm.partition.empty()) command.push_back("--partition=" + slurm.partition);
    if (!slurm.timeLimit.empty()) command.push_back("--time=" + slurm.timeLimit);
    // The user's options come after the tool's and before the script, since sbatch reads options
    // only before the script's name.
    command.insert(command.end(), slurm.sbatchOptions.begin(), slurm.sbatchOptions.end());
    command.push_back(script);
    const ProgramResult result = RunProgram(command);
    // "JOB" or "JOB;CLUSTER".
    const std::string job = result.output.substr(0, result.output.find_first_of(";\n"));
    // Empty output or any non-digit counts as a refusal even when sbatch exits successfully.
    const bool number = !job.empty() && job.find_first_not_of("0123456789") == std::string::npos;
    if (!result.Succeeded() || !number) {
        throw std::runtime_error("sbatch did not take the job: " + result.Reason());
    }
    return job;
}

JobTasks ParseQueuedTasks(const std::string& job, const std::string& listing) {
    // "JOB_TASK STATE", or "JOB_[3-5,7%2] PENDING" for tasks not yet started.
    static const std::regex task("([0-9]+)_([0-9]+|\\[[0-9,%-]+\\]) ([A-Z_]+)\\s*");
    JobTasks tasks;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // Lines holding only blanks are skipped, so squeue's trailing whitespace is not read as a
        // malformed task.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::smatch match;
        // A line of a task is short; a long one is no task (nor a regular
        // expression's work).
        if (line.size() > 200 || !std::regex_match(line, match, task) || match[1] != job) {
            throw std::runtime_error("squeue printed '" + line.substr(0, 80) +
                                     "', not a task of job " + job + " and its state");
        }
        // listed is set only by a task line, so a listing that is empty or all blank gives listed
        // false and ends WaitForJob's loop.
        tasks.listed = true;
        const std::string state = match[3];
        // Any state other than these three, such as SUSPENDED, is counted as pending.
        if (state == "RUNNING" || state == "COMPLETING" || state == "CONFIGURING") {
            ++tasks.running;
        } else {
            ++tasks.pending;
        }
    }
    return tasks;
}

JobTasks QueuedTasks(const std::string& job) {
    const ProgramResult result =
        RunProgram({"squeue", "--noheader", "--array", "--jobs=" + job, "--format=%i %T"});
    if (!result.Succeeded()) {
        // A job that ended long ago is no longer known.
        if (result.errors.find("Invalid job id") != std::string::npos) return JobTasks();
        throw std::runtime_error("squeue fails: " + result.Reason());
    }
    return ParseQueuedTasks(job, result.output);
}

void WaitForJob(const std::string& job, std::size_t total,
                const std::function<std::size_t()>& done) {
    using Clock = std::chrono::steady_clock;
    const bool terminal = isatty(ToolStderr()) == 1;
    // Every second at first, for short jobs; then less often, to spare the
    // controller on a busy cluster.
    auto interval = std::chrono::milliseconds(1000);
    const auto longest = std::chrono::milliseconds(30000);
    const Clock::time_point start = Clock::now();
    // lastAnswer starts at the wait's start, so squeue failing from the very first poll also
    // throws after one minute.
    Clock::time_point lastAnswer = start;
    std::string lastLine;
    bool drawn = false;
    for (;;) {
        JobTasks tasks;
        try {
            tasks = QueuedTasks(job);
            lastAnswer = Clock::now();
        } catch (const std::runtime_error& error) {
            // A failure within a minute of the last good answer is retried after the current
            // interval.
            if (Clock::now() - lastAnswer > std::chrono::minutes(1)) {
                if (drawn && terminal) dprintf(ToolStderr(), "\n");
                throw std::runtime_error(std::string(error.what()) + "; Slurm job " + job +
                                         " may still run: once it has ended, run the same "
                                         "command again to resume");
            }
            std::this_thread::sleep_for(interval);
            continue;
        }
        const std::size_t finished = done();
        // The three counts are combined into one key so the line is redrawn only when one of them
        // changes.
        const std::string line = std::to_string(finished) + "/" + std::to_string(tasks.running) +
                                 "/" + std::to_string(tasks.pending);
        if (line != lastLine) {
            Draw(job, total, finished, tasks, terminal);
            lastLine = line;
            drawn = true;
        }
        // The final counts are drawn before this check, so the last state shown is the one with
        // nothing queued.
        if (!tasks.listed) break;
        std::this_thread::sleep_for(interval);
        // After 30 seconds, each poll lengthens the interval by half in whole milliseconds, from
        // 1000 to 1500, 2250 and 3375, until it stops at 30000.
        if (Clock::now() - start > std::chrono::seconds(30)) {
            interval = std::min(longest, interval * 3 / 2);
        }
    }
    if (drawn && terminal) dprintf(ToolStderr(), "\n");
}

}  // namespace QuorvelZenthLink
