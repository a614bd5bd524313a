#pragma once

#include "FilterChain.h"
#include "Foxglove.h"
#include "Foxglove_lin.h"

namespace QuorvelZenth {

// The transmitter's path as its selections leave it, for the block engine:
// the de-emphasis branch, the bandwidth branch, then the pre-gain, the tanh
// (Foxglove only), the swing gain and DebugGain. A selection outside the
// model's branches makes the chain refuse: the model then fires itself and
// fails as it always has.
FilterChain SelectedPath(Foxglove& model);
FilterChain SelectedPath(Foxglove_lin& model);

}  // namespace QuorvelZenth
