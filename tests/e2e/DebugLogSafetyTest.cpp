// The debug log under the conditions a simulator's working directory can
// hold: instances starting at once, a link or a FIFO under the log's name,
// a name that cannot be written, and an impulse matrix with no rows but a
// huge aggressor count.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "FullModelFixture.h"

using namespace QuorvelZenthTest;
namespace fs = std::filesystem;

namespace {

// The names come back sorted, so comparisons against an expected list do not depend on directory
// order.
std::vector<std::string> EntriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One AMI_Init and AMI_Close on a fresh copy of the channel.
void InitAndClose(const std::string& parameters) {
    // Each call gets its own copy, because AMI_Init may reshape the matrix in place and the
    // threads would otherwise share it.
    std::vector<double> matrix = Channel(200, 1);
    // AMI_Init takes a writable char*, so the string is copied into a NUL-terminated buffer.
    std::vector<char> text(parameters.begin(), parameters.end());
    text.push_back('\0');
    void* memory = nullptr;
    char* message = nullptr;
    // The return value and message are ignored; the test looks only at the log this call leaves
    // behind.
    Library().init(matrix.data(), 200, 1, dt, bitTime, text.data(), nullptr, &memory, &message);
    Library().close(memory);
}

TEST_F(FullModelLibrary, ConcurrentInitsLeaveOneWholeLogUnderTheName) {
    const int instances = 8;
    std::vector<std::string> parameters, logs;
    // Run alone, each instance's parameters (differing in the fractional parameter) give the set
    // of whole logs that one instance can write.
    for (int i = 0; i < instances; ++i) {
        parameters.push_back(
            profile.ParameterString({{profile.fractionalParameter, std::to_string(i)}}));
        InitAndClose(parameters.back());
        logs.push_back(Log());
    }
    // In each of four rounds, eight instances start at once. The log left afterwards must equal
    // one of the logs recorded alone, not a mixture or a truncation.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < instances; ++i) threads.emplace_back(InitAndClose, parameters[i]);
        for (std::thread& thread : threads) thread.join();
        const std::string log = Log();
        EXPECT_NE(std::find(logs.begin(), logs.end(), log), logs.end())
            << "round " << round << ": the log is no single instance's whole log (" << log.size()
            << " bytes)";
    }
    // The scratch directory must end with only the log, so any temporary file used to build it has
    // been renamed or removed.
    EXPECT_EQ(EntriesOf("."), std::vector<std::string>{profile.logFile})
        << "no private files are left behind";
}

TEST_F(FullModelLibrary, UnwritableLogNameIsIgnored) {
    // A directory under the log's name cannot be opened as a file. AMI_Init must still succeed,
    // leave the directory in place and create nothing else.
    fs::create_directory(profile.logFile);
    std::vector<double> matrix = Channel(64, 0);
    Init init = Run(matrix, 64, 0, profile.ParameterString());
    EXPECT_EQ(init.result, 1);
    EXPECT_TRUE(fs::is_directory(profile.logFile));
    EXPECT_EQ(EntriesOf("."), std::vector<std::string>{profile.logFile});
    EXPECT_EQ(init.Close(), 1);
    fs::remove(profile.logFile);
}

TEST_F(FullModelLibrary, EmptyMatrixWithAHugeAggressorCountReturnsAtOnce) {
    std::vector<double> none;
    // With zero rows, a billion aggressors must not make the log or the work grow. The log stays
    // under 16 KiB and the convolution line appears once, with the same length, 191, as the
    // empty-matrix case.
    Init init = Run(none, 0, 1000000000, profile.ParameterString());
    EXPECT_EQ(init.result, 1);
    const std::string log = Log();
    EXPECT_LT(log.size(), 16384u) << "the log is bounded by the matrix, not the aggressor count";
    const std::string convolution = "convolution completed. Lenth of output = 191\n";
    const std::size_t first = log.find(convolution);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(convolution, first + 1), std::string::npos);
    EXPECT_EQ(init.Close(), 1);
}

#if !defined(_WIN32)

TEST_F(FullModelLibrary, LogReplacesALinkAndLeavesItsTargetAlone) {
    { std::ofstream("precious.txt") << "keep me\n"; }
    // The log's name is a symlink to a file holding "keep me"; writing the log must replace the
    // link, not write through it.
    fs::create_symlink("precious.txt", profile.logFile);
    std::vector<double> matrix = Channel(64, 0);
    Init init = Run(matrix, 64, 0, profile.ParameterString());
    EXPECT_EQ(init.Close(), 1);
    std::ifstream target("precious.txt");
    std::stringstream content;
    content << target.rdbuf();
    EXPECT_EQ(content.str(), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(profile.logFile));
    // An rfind at position 0 that returns 0 means the log starts with this text.
    EXPECT_EQ(Log().rfind("AMI_Init start.\n", 0), 0u);
    fs::remove("precious.txt");
}

TEST_F(FullModelLibrary, LogReplacesAFifoWithoutBlocking) {
    // Opening a FIFO for writing blocks until a reader appears, so AMI_Init runs on its own thread
    // and the test waits at most 60 s for it.
    ASSERT_EQ(mkfifo(profile.logFile.c_str(), 0600), 0);
    std::promise<long> done;
    std::future<long> result = done.get_future();
    std::thread caller([&] {
        std::vector<double> matrix = Channel(64, 0);
        Init init = Run(matrix, 64, 0, profile.ParameterString());
        init.Close();
        done.set_value(init.result);
    });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Open the other end so that a blocked writer can finish.
        const int reader = open(profile.logFile.c_str(), O_RDONLY | O_NONBLOCK);
        ADD_FAILURE() << "AMI_Init blocked on a FIFO under the log's name";
        // The caller thread captures locals by reference and a joinable std::thread must not be
        // destroyed, so it is joined before returning.
        caller.join();
        if (reader >= 0) close(reader);
        return;
    }
    caller.join();
    EXPECT_EQ(result.get(), 1);
    // symlink_status does not follow links, so this checks that the name itself is now a regular
    // file and not the FIFO.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(profile.logFile)));
}

#endif

}  // namespace
