/*
 * Creates a directory named "scratch-" plus a random number below the starting working directory
 * and makes it the working directory. On destruction it returns to the start and removes the
 * directory with all its contents.
 */
#include "ScratchDirectory.h"

#include <random>
#include <string>
#include <system_error>

namespace QuorvelZenthTest {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : home(fs::current_path()) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0;; ++attempt) {
        directory = home / ("scratch-" + std::to_string(random()));
        // create_directory returns false when the name already exists, so a taken name just draws
        // another number. After 101 tries the constructor throws.
        if (fs::create_directory(directory)) break;
        if (attempt == 100) {
            throw fs::filesystem_error("no free scratch directory name", directory,
                                       std::make_error_code(std::errc::file_exists));
        }
    }
    fs::current_path(directory);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The working directory is restored first, so the removal does not delete the directory the
    // process is standing in.
    fs::current_path(home, ignored);
    fs::remove_all(directory, ignored);
}

}  // namespace QuorvelZenthTest
