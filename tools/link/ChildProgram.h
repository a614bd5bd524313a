#pragma once

#include <sys/types.h>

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

// Where a child's standard output and error go: a descriptor of ours, or
// -1 for ours as they are. Its standard input is always /dev/null.
struct ChildStreams {
    int output = -1, errors = -1;
};

// Starts `arguments` (the program found on PATH) with no shell in between
// and the signals that stop us at their defaults, whatever we block; the
// child is killed when the run is interrupted (Interrupts.h). Throws
// std::runtime_error, naming the program, when it cannot start.
pid_t StartChild(const std::vector<std::string>& arguments, const ChildStreams& streams);

// Waits for a child of StartChild: its exit status, or -1 when a signal
// ended it.
int WaitChild(pid_t child);

// Runs `arguments` (the program found on PATH) with no shell in between,
// standard input from /dev/null, and returns what it wrote to standard
// output and standard error. The child is killed when the run is
// interrupted (Interrupts.h). Throws std::runtime_error when the program is
// not found or cannot start.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

}  // namespace QuorvelZenthLink
