#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The most channels one sweep takes.
constexpr std::size_t largestSweepChannels = 4096;
// The most points (channels times grid points) one sweep has.
constexpr std::size_t largestSweepPoints = 1000000;

// A channel of a sweep as the user named it, and the file it is.
struct NamedChannelFile {
    std::string name;  // as given: on the command line, or the list's line
    std::string path;  // relative paths of a list are relative to the list's folder
};

// The channels of `given` (each --channel) followed by those of the list
// file `list` (--channel-list; none when empty): one path per line, blank
// lines and lines starting with # skipped, blanks around a path ignored.
// Throws InputError naming the list file and line, or the option: a list
// that is not a regular file or is larger than 1 MiB, a line that is not
// text, a channel given twice, more than largestSweepChannels.
std::vector<NamedChannelFile> SweepChannelFiles(const std::vector<std::string>& given,
                                                const std::string& list);

}  // namespace QuorvelZenthLink
