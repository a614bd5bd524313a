// The job script of `sweep --slurm` run by a real bash: every argument,
// whatever it holds, reaches the task's zenth-link as it was given; and the
// pieces that decide what the tasks run and what sbatch gets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SlurmJob.h"
#include "SlurmJobScript.h"
#include "SlurmSweep.h"

using namespace QuorvelZenthLink;

namespace {

// Words a shell would split, expand or end a quote at.
const std::vector<std::string> kHostileWords = {
    "plain",
    "",
    "two words",
    "it's",
    "'",
    "''",
    "\"$HOME\"",
    "$(touch pwned)",
    "`touch pwned`",
    "*",
    "a\\b\\",
    "line\nbreak",
    "tab\there",
    "--out",
    "!event",
    "semi;colon",
    "~",
    "#hash",
};

// A unique folder under /tmp for one test. mkdtemp fills in the Xs of pattern in place. The
// destructor removes the folder with its contents and ignores errors, so it never throws.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/qz-slurm-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string File(const std::string& name) const { return folder + "/" + name; }
    // Writes the text byte for byte and returns the path. With program set, the file gets mode
    // 0755 so it can be run directly.
    std::string Write(const std::string& name, const std::string& text,
                      bool program = false) const {
        std::ofstream(File(name), std::ios::binary) << text;
        if (program) chmod(File(name).c_str(), 0755);
        return File(name);
    }
    std::string folder;
};

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs `bash SCRIPT` with the given environment line and returns its output.
std::string RunBash(const std::string& script, const std::string& environment,
                    const std::string& output) {
    // environment comes first as NAME=VALUE assignments for bash alone. stderr is merged into the
    // output file, which a failing exit then prints.
    const std::string command = environment + " bash '" + script + "' >'" + output + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadAll(output);
    return ReadAll(output);
}

}  // namespace

// bash's printf reuses '[%s]' for each argument, so each word comes back in brackets, and the
// empty word comes back as []. The cd means a command substitution that did run would leave pwned
// in the scratch folder.
TEST(SlurmShellQuoting, EveryWordReachesTheProgramAsGiven) {
    Scratch scratch;
    // The words through bash's own printf, each between brackets.
    std::string script = "printf '[%s]'";
    std::string expected;
    for (const std::string& word : kHostileWords) {
        script += " " + ShellQuoted(word);
        expected += "[" + word + "]";
    }
    const std::string output =
        RunBash(scratch.Write("words.sh", "cd '" + scratch.folder + "'\n" + script + "\n"), "",
                scratch.File("words.out"));
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(std::filesystem::exists(scratch.File("pwned")));
}

TEST(SlurmJobScript, RunsTheTasksShardInTheSubmissionsFolder) {
    Scratch scratch;
    // A stand-in for zenth-link that prints where it runs and its arguments.
    const std::string program = scratch.Write(
        "fake zenth-link", "#!/bin/sh\npwd\nfor a; do printf '[%s]\\n' \"$a\"; done\n", true);
    // A directory name with a single quote, and a parts path with a space and $x, test the
    // script's own quoting.
    const std::string directory = scratch.File("it's here");
    std::filesystem::create_directory(directory);
    ShardCommand command;
    command.program = program;
    command.directory = directory;
    command.arguments = kHostileWords;
    command.shards = 12;
    command.parts = scratch.File("out $x.slurm/parts");
    const std::string script = scratch.Write("job.sh", JobScript(command));

    // The fake program prints pwd first, then one line per argument. sweep comes first, then the
    // given words, then --jobs, then --shard 7/12 and --out parts/7 for task 7.
    std::string expected = directory + "\n[sweep]\n";
    for (const std::string& word : kHostileWords) expected += "[" + word + "]\n";
    // As many workers as the task has cores, unless the sweep says.
    const std::string shard = "[--shard]\n[7/12]\n[--out]\n[" + command.parts + "/7]\n";
    EXPECT_EQ(
        RunBash(script, "SLURM_ARRAY_TASK_ID=7 SLURM_CPUS_PER_TASK=3", scratch.File("job.out")),
        expected + "[--jobs]\n[3]\n" + shard);
    // Without SLURM_CPUS_PER_TASK the script passes --jobs 1.
    EXPECT_EQ(RunBash(script, "SLURM_ARRAY_TASK_ID=7", scratch.File("job.out")),
              expected + "[--jobs]\n[1]\n" + shard);
    EXPECT_FALSE(std::filesystem::exists(directory + "/pwned"));

    // An argument list that already has --jobs=2 gets no --jobs added.
    command.arguments = {"--jobs=2"};
    const std::string given = scratch.Write("given.sh", JobScript(command));
    EXPECT_EQ(
        RunBash(given, "SLURM_ARRAY_TASK_ID=7 SLURM_CPUS_PER_TASK=3", scratch.File("job.out")),
        directory + "\n[sweep]\n[--jobs=2]\n" + shard);
}

TEST(SlurmJobScript, FailsWithoutATaskNumber) {
    Scratch scratch;
    ShardCommand command;
    command.program = scratch.Write("fake", "#!/bin/sh\necho ran\n", true);
    command.directory = scratch.folder;
    command.parts = scratch.File("parts");
    const std::string script = scratch.Write("job.sh", JobScript(command));
    const std::string run =
        "env -u SLURM_ARRAY_TASK_ID bash '" + script + "' >'" + scratch.File("out") + "' 2>&1";
    const int status = std::system(run.c_str());
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(scratch.File("out")).find("ran"), std::string::npos);
}

TEST(SlurmShardArguments, DropsWhatOnlyTheSubmissionReads) {
    struct Case {
        std::vector<const char*> argv;
        std::vector<std::string> kept;
    };
    // --slurm, --out, --shards and the --slurm-* options are dropped, whether the value comes in
    // the same word or the next. Words that only look like those options stay when they are the
    // value of another option.
    const Case cases[] = {
        {{"zenth-link", "sweep", "--grid", "EQ_Level=0:3", "--slurm", "--out", "x"},
         {"--grid", "EQ_Level=0:3"}},
        {{"zenth-link", "sweep", "--out=x", "--shards", "4", "--slurm-partition", "short", "--rx",
          "r.so"},
         {"--rx", "r.so"}},
        {{"zenth-link", "sweep", "--shards=4", "--slurm-time=10", "--slurm-option=--qos=low",
          "--slurm-time", "5", "--tx-param", "VOD_Level=3", "--slurm"},
         {"--tx-param", "VOD_Level=3"}},
        // A value that looks like one of them stays when it is another option's.
        {{"zenth-link", "sweep", "--channel=--out", "--out", "r", "--grid", "a=--slurm"},
         {"--channel=--out", "--grid", "a=--slurm"}},
    };
    for (const Case& c : cases) {
        // argv[2] names the failing case.
        EXPECT_EQ(ShardArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.kept)
            << c.argv[2];
    }
}

TEST(SlurmArrayRanges, WritesRunsOfTasksAsRanges) {
    // A run of consecutive numbers becomes a range, so 7, 8 becomes 7-8; lone numbers stay as they
    // are.
    EXPECT_EQ(ArrayRanges({1, 2, 3, 5, 7, 8}), "1-3,5,7-8");
    EXPECT_EQ(ArrayRanges({4}), "4");
    EXPECT_EQ(ArrayRanges({1, 3, 1000}), "1,3,1000");
}

TEST(SlurmSbatchOptions, OnlyLongOptionsThatLeaveTheArrayToUs) {
    // An empty result means accepted; the good options carry values with & and a space.
    for (const char* good : {"--qos=low", "--account=rf-lab", "--exclusive", "--mem=4G",
                             "--constraint=a&b", "--comment=two words", "--part=short",
                             "--export=ALL", "--exclude=node1"}) {
        EXPECT_EQ(CheckSbatchOption(good), "") << good;
    }
    // Refused: short options, bare words, malformed names, embedded newlines, and options that
    // zenth-link itself sets, such as --array, --output, --parsable and --wrap.
    for (const char* bad : {"-p", "short", "--", "--=x", "---x", "--qos\n=low", "--mem=4G\n--x=y",
                            "--array=1-3", "--output=x", "--parsable", "--wrap=ls"}) {
        EXPECT_NE(CheckSbatchOption(bad), "") << bad;
    }
    // sbatch takes a start of a name that fits one option alone as that option.
    const struct {
        const char* given;
        const char* refusal;
    } abbreviated[] = {
        {"--arr=1", "'--arr=1': sbatch reads --arr as --array, which zenth-link sets itself"},
        {"--outp=x.log", "'--outp=x.log': sbatch reads --outp as --output, which zenth-link sets "
                         "itself"},
        {"--wra=ls", "'--wra=ls': sbatch reads --wra as --wrap, which zenth-link sets itself"},
        {"--pars", "'--pars': sbatch reads --pars as --parsable, which zenth-link sets itself"},
        {"--err=e", "'--err=e': sbatch reads --err as --error, which zenth-link sets itself"},
        {"--a=1", "'--a=1': sbatch reads --a as --array, which zenth-link sets itself"},
    };
    // Each abbreviation is refused with the exact message naming the full option it would select.
    for (const auto& option : abbreviated) {
        EXPECT_EQ(CheckSbatchOption(option.given), option.refusal);
    }
}

// What squeue lists is the job's tasks, each with its state; any other
// text (a notice, a banner of a wrapper script) is no task to wait for.
TEST(SlurmQueue, OnlyTheJobsTasksAreCounted) {
    // RUNNING, COMPLETING and CONFIGURING lines count as running, 3 in all. The bracketed range is
    // one line and so counts as 1 pending, and the blank line is skipped.
    const JobTasks tasks = ParseQueuedTasks(
        "812", "812_3 RUNNING\n812_[4-6,9%2] PENDING\n812_7 COMPLETING\n\n812_8 CONFIGURING\n");
    EXPECT_TRUE(tasks.listed);
    EXPECT_EQ(tasks.running, 3u);
    EXPECT_EQ(tasks.pending, 1u);
    // Empty output parses as listed == false and does not throw.
    EXPECT_FALSE(ParseQueuedTasks("812", "").listed);
    for (const char* hostile :
         {"slurm_load_jobs error: try again later\n", "Maintenance tonight: queue paused\n",
          "813_1 RUNNING\n", "812 RUNNING\n", "812_1 running\n", "812_1\n",
          "812_1 RUNNING extra\n"}) {
        // Another job's task, a line with no task suffix, a lowercase state, a missing state or an
        // extra field each throw.
        EXPECT_THROW(ParseQueuedTasks("812", hostile), std::runtime_error) << hostile;
    }
}
