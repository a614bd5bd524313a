#pragma once

#include <string>

#include "ImpulseMatrix.h"

namespace QuorvelZenthSignal {

// The largest impulse file a reader takes; by default any size.
struct ImpulseFileLimits {
    std::size_t rows = static_cast<std::size_t>(-1);
    std::size_t columns = static_cast<std::size_t>(-1);
};

// Reads a text file of numbers, one matrix row per line, one column per
// number; lines starting with '#' are comments. Throws std::runtime_error
// naming the file and line of the first fault, or naming the file when it
// is not a regular file or holds more rows or columns than the limits
// (the rules are ParseImpulseText's; RegularFile.h says what files are
// opened).
ImpulseMatrix ReadImpulseFile(const std::string& path, const ImpulseFileLimits& limits = {});

// The impulse matrix written in `text`, the content of the file `name`: one
// matrix row per line, one column per number, every row as wide as the
// first; lines starting with '#' and blank lines are skipped. Every number
// must be finite as written (no inf, nan, or a value beyond the range of a
// double) and the text free of NUL bytes. Throws std::runtime_error
// "NAME:LINE: what is wrong" at the first fault, and at the first row or
// column beyond the limits.
ImpulseMatrix ParseImpulseText(const std::string& text, const std::string& name,
                               const ImpulseFileLimits& limits = {});

}  // namespace QuorvelZenthSignal
