#pragma once

#include <cstddef>
#include <string>

namespace QuorvelZenthSignal {

// Input files larger than this are refused before anything is read: far
// beyond any channel description, and small enough to hold in memory.
constexpr std::size_t largestInputFileBytes = std::size_t{256} << 20;

// The whole content of the regular file at `path`. The file is opened
// without blocking and checked with fstat, so a FIFO, a device, a socket or
// a folder under the name is refused instead of waited on or read. Throws
// std::runtime_error "PATH: what is wrong" when it is not a regular file,
// cannot be read, or is larger than `limitBytes`.
std::string ReadRegularFile(const std::string& path,
                            std::size_t limitBytes = largestInputFileBytes);

}  // namespace QuorvelZenthSignal
