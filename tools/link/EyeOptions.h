#pragma once

#include <CLI/CLI.hpp>

#include "LinkAnalysis.h"

namespace QuorvelZenthLink {

// The statistical eye's options of `link` and `sweep`: noise and jitter as
// the models' reserved parameters name them, and the error bound to aim at.
void AddEyeOptions(CLI::App& command, LinkSettings& link);

}  // namespace QuorvelZenthLink
