// A directory of its own for one test, made the working directory while it
// lives (the models write their debug logs there, and tests run in
// parallel), then removed with everything in it. It is created below the
// working directory the test started in, so absolute paths of the build
// keep their meaning under Wine, whose drives differ from Linux folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace QuorvelZenthTest {

class ScratchDirectory {
public:
    // Throws std::filesystem::filesystem_error when it cannot be made.
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::filesystem::path& path() const { return directory; }

private:
    std::filesystem::path home;
    std::filesystem::path directory;
};

// A fixture that runs each test in a scratch directory.
class InScratchDirectory : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(scratch = std::make_unique<ScratchDirectory>()); }
    void TearDown() override { scratch.reset(); }

private:
    std::unique_ptr<ScratchDirectory> scratch;
};

}  // namespace QuorvelZenthTest
