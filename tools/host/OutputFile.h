// A file the host writes appears whole or not at all: the text goes to a
// private file beside the target, created afresh (never a link or a FIFO
// that happens to be there), and is renamed over the target when complete.
#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthHost {

// Writes one number per line, each with the digits that read back to the
// same double. Throws std::runtime_error naming the file when it cannot.
void WriteNumbers(const std::string& path, const std::vector<double>& values);

}  // namespace QuorvelZenthHost
