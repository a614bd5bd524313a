#pragma once

#include "LinkAnalysis.h"
#include "ModelSource.h"

namespace QuorvelZenthLink {

// The noise and jitter of a model taken from a kit: the reserved parameters
// Tx_Rj, Tx_Dj, Tx_DCD of the transmitter's .ami file and Rx_Rj, Rx_Dj,
// Rx_DCD, Rx_Noise of the receiver's, each at its Default (or typical)
// value, in seconds or, with Type UI, in bit times. A value given on the
// command line (named in settings.jitterGiven) wins. Records what it took
// in settings.jitterFromKit. Throws InputError naming the file, the line
// and the parameter when a value is not a decimal number of 0 or more, or is
// beyond what its option takes.
void TakeKitJitterNoise(LinkSettings& settings, const ModelSource& transmitter,
                        const ModelSource& receiver);

}  // namespace QuorvelZenthLink
