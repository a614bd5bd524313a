// A fixture that runs each test in a directory of its own: the models write
// their debug logs into the working directory, and tests run in parallel.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace QuorvelZenthTest {

class InScratchDirectory : public testing::Test {
protected:
    // `logFile`: the file the test leaves behind, removed with the directory.
    explicit InScratchDirectory(std::string logFile) : leftBehind(std::move(logFile)) {}

    void SetUp() override {
        char pattern[] = "/tmp/qz-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        home = previous;
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        if (chdir(home.c_str()) != 0) ADD_FAILURE() << "cannot return to " << home;
        std::remove((directory + "/" + leftBehind).c_str());
        rmdir(directory.c_str());
    }

    std::string directory, home;

private:
    std::string leftBehind;
};

}  // namespace QuorvelZenthTest
