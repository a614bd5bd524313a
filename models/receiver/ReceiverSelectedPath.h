#pragma once

#include "FilterChain.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"

namespace QuorvelZenth {

// The receiver's path as its selections leave it, for the block engine: the
// equaliser branch of the bank Limit picks with that bank's gain, the
// bandwidth branch, then the output stage's path, gain by gain. A selection
// outside the model's branches makes the chain refuse: the model then fires
// itself and fails as it always has.
FilterChain SelectedPath(Larkspur& model);
FilterChain SelectedPath(Larkspur_lti& model);

}  // namespace QuorvelZenth
