// The work folder of `sweep --slurm`: what it refuses, what it clears before
// a resubmission, and that it never follows a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "InputError.h"
#include "SlurmWorkFolder.h"

using namespace QuorvelZenthLink;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp, and `out` is a sweep's output path inside it. Every
// path checked below is `out` with ".slurm" appended, so that is the work folder under test.
class SlurmWorkFolderTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qz-slurm-work-XXXXXX";
        // mkdtemp fills in the XXXXXX of the buffer in place, so `pattern` holds the created path
        // afterwards. A null return stops the test before any path is built from it.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        out = folder + "/sweep";
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps teardown from throwing when a test has left links behind
        // or the folder is already gone.
        fs::remove_all(folder, ignored);
    }

    // The message of the InputError that opening the work folder throws.
    std::string Refusal() {
        // The folder is opened and closed within the try block, so an accepted opening leaves
        // nothing held. Exceptions other than InputError pass through to the test.
        try {
            SlurmWorkFolder work(out);
        } catch (const InputError& error) {
            return error.what();
        }
        return "(accepted)";
    }

    std::string folder, out;
};

TEST_F(SlurmWorkFolderTest, RefusesWhatIsNotASweepsWorkFolder) {
    fs::create_directory(folder + "/elsewhere");
    fs::create_directory_symlink(folder + "/elsewhere", out + ".slurm");
    // Refusal() is called a second time only to print the message on failure; each call opens the
    // folder afresh.
    EXPECT_NE(Refusal().find("links are not followed"), std::string::npos) << Refusal();
    // The refusal must happen before anything is written through the link, so the link's target
    // stays empty.
    EXPECT_TRUE(fs::is_empty(folder + "/elsewhere"));

    fs::remove(out + ".slurm");
    std::ofstream(out + ".slurm") << "a file";
    EXPECT_NE(Refusal().find("is not a folder"), std::string::npos) << Refusal();

    fs::remove(out + ".slurm");
    fs::create_directory(out + ".slurm");
    std::ofstream(out + ".slurm/notes.txt") << "someone's";
    EXPECT_NE(Refusal().find("holds files but no job.sh"), std::string::npos) << Refusal();
    // The foreign file survives the refusal.
    EXPECT_TRUE(fs::exists(out + ".slurm/notes.txt"));
}

TEST_F(SlurmWorkFolderTest, OneCommandAtATimeAndAnotherSweepRefused) {
    auto first = std::make_unique<SlurmWorkFolder>(out);
    first->Adopt("#!/bin/bash\nsweep A\n");
    // While `first` lives with a script adopted, a second opening of the same folder is refused.
    // Resetting `first` releases the folder for `again`.
    EXPECT_NE(Refusal().find("another zenth-link works in"), std::string::npos) << Refusal();
    first.reset();

    SlurmWorkFolder again(out);
    EXPECT_NO_THROW(again.Adopt("#!/bin/bash\nsweep A\n"));
    try {
        again.Adopt("#!/bin/bash\nsweep B\n");
        ADD_FAILURE() << "another sweep's job script was taken";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find("holds the shards of another sweep"),
                  std::string::npos);
    }
}

TEST_F(SlurmWorkFolderTest, ANewFolderWithoutAJobScriptGoesAway) {
    { SlurmWorkFolder work(out); }
    // A folder that never adopted a job script is gone once its owner is destroyed.
    EXPECT_FALSE(fs::exists(out + ".slurm"));
}

TEST_F(SlurmWorkFolderTest, LeftoversAreClearedAndOnlyPartFoldersCount) {
    SlurmWorkFolder work(out);
    work.Adopt("#!/bin/bash\n");
    const std::string parts = work.parts();
    for (const char* part : {"1", "3", ".2.partial-abc123", "01", "5", "x"}) {
        fs::create_directory(parts + "/" + part);
        std::ofstream(parts + "/" + part + "/part.json") << "{}";
    }
    std::ofstream(parts + "/4") << "not a folder";
    // A link named as a part, to a folder outside: removed, never followed.
    fs::create_directory(folder + "/outside");
    std::ofstream(folder + "/outside/keep") << "keep";
    fs::create_directory_symlink(folder + "/outside", parts + "/2");

    // With 4 shards, only the folders "1" and "3" count. "01", "5", "x" and the partial folder are
    // not counted, "4" is a plain file and "2" is a link, so parts 2 and 4 are missing.
    EXPECT_EQ(work.MissingParts(4), (std::vector<unsigned>{2, 4}));
    work.ClearLeftovers(4);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(parts)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1", "3"}));
    // The link "2" was removed, yet the file in the folder it pointed to is still there.
    EXPECT_TRUE(fs::exists(folder + "/outside/keep"));
    // Clearing leftovers leaves the set of missing parts unchanged.
    EXPECT_EQ(work.MissingParts(4), (std::vector<unsigned>{2, 4}));
}

}  // namespace
