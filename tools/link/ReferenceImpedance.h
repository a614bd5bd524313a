#pragma once

#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// The reference every channel is analysed at: the models' buffers are
// characterised against 50 ohm.
constexpr double analysisReferenceOhms = 50;

// Renormalises the S-parameters of `data` from their reference
// (data.referenceOhms, the same real resistance at every port) to `ohms`:
//   S' = (I - r S)^-1 (S - r I),  r = (ohms - R) / (ohms + R),
// the matrix form of converting to impedances at R and back at `ohms`.
// Throws InputError naming `file` and the frequency where I - r S is
// singular (an open network cannot be renormalised).
void Renormalise(TouchstoneData& data, double ohms, const std::string& file);

}  // namespace QuorvelZenthLink
