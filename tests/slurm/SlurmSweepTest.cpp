// zenth-link sweep --slurm on the single-node Slurm cluster that cluster.sh
// started for these tests: the merged result equals the local run byte for
// byte, a task killed half-way is rerun alone by the same command, and an
// interrupt cancels the job. QZ_SLURM_CLUSTER/env names its slurm.conf.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Six points: two transmitter settings by three receiver settings. Threads,
// so that every write of a task is made by its zenth-link itself.
std::vector<std::string> SweepOptions(const std::string& out) {
    return {"sweep",
            "--tx",
            QZ_TRANSMITTER_LIBRARY,
            "--rx",
            QZ_RECEIVER_LIBRARY,
            "--grid",
            "DE_Level=1,3",
            "--grid",
            "EQ_Level=2:4",
            "--workers",
            "threads",
            "--out",
            out};
}

std::vector<std::string> Plus(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// The results a sweep writes into --out (plots/ holds gnuplot's scripts,
// which name the private folder they were drawn in).
std::map<std::string, std::string> Results(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const char* name : {"sweep.csv", "sweep.png", "summary.json"}) {
        if (fs::is_regular_file(folder + "/" + name)) files[name] = ReadAll(folder + "/" + name);
    }
    return files;
}

// Names the files that differ, rather than printing a picture's bytes.
std::string Differences(const std::map<std::string, std::string>& got,
                        const std::map<std::string, std::string>& expected) {
    std::string names;
    for (const auto& [name, bytes] : expected) {
        auto found = got.find(name);
        if (found == got.end()) {
            names += name + " missing; ";
        } else if (found->second != bytes) {
            names += name + " differs; ";
        }
    }
    return names;
}

class SlurmSweep : public testing::Test {
protected:
    void SetUp() override {
        const std::string env = ReadAll(QZ_SLURM_CLUSTER "/env");
        ASSERT_EQ(env.rfind("SLURM_CONF=", 0), 0u)
            << "the test cluster is not up (" QZ_SLURM_CLUSTER
               "/env): see the output of "
               "cluster.sh start";
        setenv("SLURM_CONF", env.substr(11, env.find('\n') - 11).c_str(), 1);
        char pattern[] = "/tmp/qz-slurm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string File(const std::string& name) const { return folder + "/" + name; }

    // The command line for a shell, run in the scratch folder with
    // `environment` ("NAME=VALUE ..." or empty) in front.
    std::string Command(const std::vector<std::string>& arguments,
                        const std::string& environment) const {
        std::string command =
            "cd " + Quoted(folder) + " && exec env " + environment + " " + Quoted(QZ_ZENTH_LINK);
        for (const std::string& argument : arguments) command += " " + Quoted(argument);
        return command + " >" + Quoted(File("tool.out")) + " 2>" + Quoted(File("tool.err")) +
               " </dev/null";
    }

    ToolRun Tool(const std::vector<std::string>& arguments, const std::string& environment = "") {
        const int status = std::system(Command(arguments, environment).c_str());
        ToolRun run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(File("tool.out"));
        run.err = ReadAll(File("tool.err"));
        return run;
    }

    // The local sweep, the reference for every --slurm run.
    std::map<std::string, std::string> LocalResults() {
        const ToolRun run = Tool(SweepOptions(File("local")));
        EXPECT_EQ(run.status, 0) << run.err;
        const auto results = Results(File("local"));
        EXPECT_EQ(results.size(), 3u);
        return results;
    }

    // A BASH_ENV file that every task's job script reads first: it notes
    // the task's number in runs.txt, then does `action` (shell code).
    std::string TaskHook(const std::string& action) const {
        std::ofstream(File("hook.sh"))
            << "echo \"$SLURM_ARRAY_TASK_ID\" >>" << Quoted(File("runs.txt")) << "\n"
            << action << "\n";
        return "BASH_ENV=" + Quoted(File("hook.sh"));
    }

    // How many times each task ran, as "task:runs ...".
    std::string TaskRuns() const {
        std::map<std::string, int> runs;
        std::istringstream lines(ReadAll(File("runs.txt")));
        std::string task;
        while (lines >> task) ++runs[task];
        std::string text;
        for (const auto& [name, count] : runs) text += name + ":" + std::to_string(count) + " ";
        return text;
    }

    std::string folder;
};

TEST_F(SlurmSweep, MergedJobArrayEqualsTheLocalRunByteForByte) {
    const auto local = LocalResults();
    // Four shards of six points: some of one point, some of two.
    const ToolRun run =
        Tool(Plus(SweepOptions(File("cluster")), {"--slurm", "--shards", "4"}), TaskHook(""));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("shards 1-4 of 4"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(": 4 of 4 shards done, 0 running, 0 pending"), std::string::npos)
        << "no progress shown: " << run.err;
    EXPECT_EQ(TaskRuns(), "1:1 2:1 3:1 4:1 ");
    EXPECT_EQ(Differences(Results(File("cluster")), local), "");
    EXPECT_FALSE(fs::exists(File("cluster.slurm"))) << "the work folder stays after the merge";
}

TEST_F(SlurmSweep, TaskKilledHalfWayIsRerunAloneByTheSameCommand) {
    const auto local = LocalResults();
    const std::vector<std::string> command =
        Plus(SweepOptions(File("cluster")), {"--slurm", "--shards", "3"});
    // Task 2's first run fails at its first file write (a file-size limit
    // of 0), once it has started on its part.
    const std::string hook =
        TaskHook("if [ \"$SLURM_ARRAY_TASK_ID\" = 2 ] && mkdir " + Quoted(File("killed")) +
                 " 2>/dev/null; then ulimit -f 0; fi");
    const ToolRun failed = Tool(command, hook);
    EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
    EXPECT_NE(failed.err.find("shard 2 of 3 did not complete"), std::string::npos) << failed.err;
    const std::string parts = File("cluster.slurm/parts");
    EXPECT_TRUE(fs::is_directory(parts + "/1") && fs::is_directory(parts + "/3"));
    EXPECT_FALSE(fs::exists(parts + "/2"));
    // It had begun its part in a private folder, which it removed.
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(parts)) entries += entry.exists();
    EXPECT_EQ(entries, 2u) << "parts 1 and 3 only";
    EXPECT_FALSE(fs::exists(File("cluster")));

    // Another sweep may not take over the work folder.
    const ToolRun other = Tool(Plus(SweepOptions(File("cluster")), {"--slurm", "--shards", "2"}));
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("holds the shards of another sweep"), std::string::npos) << other.err;

    const ToolRun resumed = Tool(command, hook);
    ASSERT_EQ(resumed.status, 0) << resumed.out << resumed.err;
    EXPECT_NE(resumed.out.find("shards 2 of 3"), std::string::npos) << resumed.out;
    EXPECT_EQ(TaskRuns(), "1:1 2:2 3:1 ");
    EXPECT_EQ(Differences(Results(File("cluster")), local), "");
}

TEST_F(SlurmSweep, InterruptCancelsTheJobAndTheSameCommandResumes) {
    const auto local = LocalResults();
    const std::vector<std::string> command = Plus(SweepOptions(File("cluster")), {"--slurm"});
    // Tasks that wait until the test lets them go.
    const std::string hook =
        TaskHook("while [ ! -e " + Quoted(File("go")) + " ]; do sleep 0.2; done");
    const pid_t tool = fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
        execl("/bin/sh", "sh", "-c", Command(command, hook).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Interrupted once a task runs (bounded wait).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(File("runs.txt")).empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(ReadAll(File("runs.txt")).empty()) << "no task started within 60 s";
    kill(tool, SIGINT);
    int status = 0;
    waitpid(tool, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    const std::string said = ReadAll(File("tool.err"));
    EXPECT_NE(said.find("cancelled Slurm job"), std::string::npos) << said;
    const std::string job = ReadAll(File("cluster.slurm/job-id"));
    ASSERT_FALSE(job.empty());
    // The job's tasks leave the queue without the test's go.
    const std::string queued = "squeue --noheader --array --jobs=" + job.substr(0, job.find('\n')) +
                               " >" + Quoted(File("queue.txt")) + " 2>/dev/null";
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = std::system(queued.c_str()) != 0 || ReadAll(File("queue.txt")).empty();
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(gone) << "still queued after scancel: " << ReadAll(File("queue.txt"));
    EXPECT_FALSE(fs::exists(File("cluster")));

    std::ofstream(File("go")) << "";
    const ToolRun resumed = Tool(command, hook);
    ASSERT_EQ(resumed.status, 0) << resumed.out << resumed.err;
    EXPECT_EQ(Differences(Results(File("cluster")), local), "");
}

TEST_F(SlurmSweep, RefusesBeforeAnythingIsSubmitted) {
    struct Case {
        std::vector<std::string> more;
        std::string environment;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--slurm", "--shards", "7"},
         "",
         2,
         "--shards 7: the sweep has 6 points; give from 1 to 6"},
        {{"--slurm", "--slurm-option", "-p"}, "", 2, "is not an sbatch long option"},
        {{"--shards", "2"}, "", 2, "--shards requires --slurm"},
        {{"--slurm"}, "PATH=/nonexistent", 1, "cannot run sbatch"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(Plus(SweepOptions(File("cluster")), c.more), c.environment);
        EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(File("cluster")));
    }
    // An --out the merge would refuse is refused before the job.
    fs::remove_all(File("cluster.slurm"));  // what the sbatch that did not run left
    std::ofstream(File("cluster")) << "a file";
    const ToolRun run = Tool(Plus(SweepOptions(File("cluster")), {"--slurm"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("exists and is not a folder"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(File("cluster.slurm")));
}

}  // namespace
