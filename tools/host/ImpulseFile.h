#pragma once

#include <string>

#include "ExampleSignals.h"

namespace QuorvelZenthHost {

// The impulse matrix written in `text`, the content of the file `name`: one
// matrix row per line, one column per number, every row as wide as the
// first; lines starting with '#' and blank lines are skipped. Every number
// must be finite as written (no inf, nan, or a value beyond the range of a
// double) and the text free of NUL bytes. Throws std::runtime_error
// "NAME:LINE: what is wrong" at the first fault, and at the first row or
// column beyond the limits.
ImpulseMatrix ParseImpulseText(const std::string& text, const std::string& name,
                               const ImpulseFileLimits& limits = {});

}  // namespace QuorvelZenthHost
