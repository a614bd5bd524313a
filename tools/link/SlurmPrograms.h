#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// What a program we ran said and how it ended.
struct ProgramResult {
    int status = -1;  // exit status; -1 when it did not start or died by a signal
    std::string output, errors;
    bool Succeeded() const { return status == 0; }
    // The first line of `errors` (or of `output`), or how the program ended.
    std::string Reason() const;
};

// Runs `arguments` (the program found on PATH) with no shell in between,
// standard input from /dev/null, and returns what it wrote to standard
// output and standard error. The child is killed when the run is
// interrupted (Interrupts.h). Throws std::runtime_error when the program is
// not found or cannot start.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

}  // namespace QuorvelZenthLink
