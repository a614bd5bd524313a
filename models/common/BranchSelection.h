// Which input a selection passes on, read from the blocks the way a firing
// latches it: the level source's value rounded to the Mux control.
#pragma once

#include <climits>

#include "ConstUnTimed.h"
#include "ScalarToScalar.h"

namespace QuorvelZenth {

// The control every firing latches from this source; INT_MIN (no input)
// for a source that would emit its delay sample first.
inline int LatchedLevel(const ConstUnTimed<double>& source) {
    if (source.InitialDelay != 0) return INT_MIN;
    return TypeConverterRound::Convert(source.Value);
}

}  // namespace QuorvelZenth
