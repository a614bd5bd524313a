// The tools' output files appear whole, replacing whatever stood under the
// name: a link or FIFO there is replaced, never followed or blocked on, and
// a write that fails, at any write or at the close, leaves the name as it
// was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include "OutputFile.h"

using namespace QuorvelZenthSignal;
namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostOutput, NumbersReplaceALinkAndLeaveNoPrivateFileBehind) {
    const fs::path directory = fs::current_path() / "host_output";
    fs::remove_all(directory);
    fs::create_directories(directory);
    const fs::path target = directory / "wave.txt";
    const fs::path elsewhere = directory / "elsewhere.txt";
    std::ofstream(elsewhere) << "kept";
#if !defined(_WIN32)  // links need privileges on Windows
    fs::create_symlink(elsewhere, target);
#endif
    WriteNumbers(target.string(), {0.5, -2, 3});
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Text(target), "0.5\n-2\n3\n");
    EXPECT_EQ(Text(elsewhere), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 2);

    // A folder that is not there: refused, nothing written.
    EXPECT_THROW(WriteNumbers((directory / "absent" / "w.txt").string(), {1}), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 2);
}

#if !defined(_WIN32)
TEST(HostOutput, AFifoUnderTheNameIsReplacedNotWaitedOn) {
    const fs::path directory = fs::current_path() / "host_output_fifo";
    fs::remove_all(directory);
    fs::create_directories(directory);
    const fs::path target = directory / "summary.json";
    ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    WriteTextFile(target.string(), "{}\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(Text(target), "{}\n");
}

// The text fits the stream's buffer, so the file system's refusal comes
// only when the close flushes it: the close is checked like every write.
TEST(HostOutput, AFailedCloseIsReportedAndKeepsTheEarlierFile) {
    const fs::path directory = fs::current_path() / "host_output_full";
    fs::remove_all(directory);
    fs::create_directories(directory);
    const fs::path target = directory / "wave.txt";
    std::ofstream(target) << "earlier";

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        WriteTextFile(target.string(), std::string(1000, 'x'));
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message, "cannot write " + target.string() + ": " + std::strerror(EFBIG));
    EXPECT_EQ(Text(target), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}
#endif

}  // namespace
