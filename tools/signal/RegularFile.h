#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace QuorvelZenthSignal {

// Input files larger than this are refused before anything is read: far
// beyond any channel description, and small enough to hold in memory.
constexpr std::size_t largestInputFileBytes = std::size_t{256} << 20;

// Whether a symbolic link at the path itself is read through or refused as
// not a regular file.
enum class Links { Followed, Refused };

// Why a file was not read, for callers that word the refusal themselves;
// what() is "PATH: what is wrong".
class RegularFileError : public std::runtime_error {
public:
    enum class Problem { Missing, NotRegular, TooLarge, Unreadable };
    RegularFileError(Problem problem, const std::string& message)
        : std::runtime_error(message), problem_(problem) {}
    Problem problem() const { return problem_; }

private:
    Problem problem_;
};

// The whole content of the regular file at `path`. The file is opened
// without blocking and checked with fstat, so a FIFO, a device, a socket or
// a folder under the name is refused instead of waited on or read. Throws
// RegularFileError when it is missing, not a regular file, cannot be read,
// or is larger than `limitBytes`.
std::string ReadRegularFile(const std::string& path, std::size_t limitBytes = largestInputFileBytes,
                            Links links = Links::Followed);

}  // namespace QuorvelZenthSignal
