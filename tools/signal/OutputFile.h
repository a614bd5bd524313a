// A file the tools write appears whole or not at all: the text goes to a
// private file beside the target, created afresh (never a link or a FIFO
// that happens to be there), and is renamed over the target once it is
// written and closed without fault.
#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthSignal {

// Writes `text` as the file `path`. Throws std::runtime_error
// "cannot write PATH: cause" when it cannot, leaving `path` as it was.
void WriteTextFile(const std::string& path, const std::string& text);

// Writes one number per line, each with the digits that read back to the
// same double.
void WriteNumbers(const std::string& path, const std::vector<double>& values);

}  // namespace QuorvelZenthSignal
