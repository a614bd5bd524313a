#pragma once

#include "InstructionSets.h"

namespace QuorvelZenthBench {

// The multiply-adds per second this processor sustains with the vectors of
// `set`, each a multiply and a separate add (no fused multiply-add), as the
// block engine computes them: many independent sums, each adding the
// product of a vector and a tap read from memory. The best of a few runs of
// about 50 ms.
double MultiplyAddsPerSecond(QuorvelZenth::InstructionSet set);

}  // namespace QuorvelZenthBench
