// The host's output files appear whole, replacing whatever stood under the
// name: a link there is replaced, never followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "OutputFile.h"

using namespace QuorvelZenthHost;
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

}  // namespace
