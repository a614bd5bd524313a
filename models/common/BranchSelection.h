// Which branch a bank's selection passes on, read from the blocks the way a
// firing latches it: the level source's value rounded to the Mux control.
// Selections are fixed once the model is set up, so the branches the Mux
// drops never need computing.
#pragma once

#include <climits>
#include <cstddef>

#include "ConstUnTimed.h"
#include "FIR.h"
#include "ScalarToScalar.h"
#include "SelectableBank.h"

namespace QuorvelZenth {

// The control every firing latches from this source; INT_MIN (no input)
// for a source that would emit its delay sample first.
inline int LatchedLevel(const ConstUnTimed<double>& source) {
    if (source.InitialDelay != 0) return INT_MIN;
    return TypeConverterRound::Convert(source.Value);
}

// The filter whose output the bank's Mux passes on; null when the level
// selects no input (every firing fails then).
template <typename Bank>
FIR<double, 0>* SelectedBranch(Bank& bank) {
    const int level = LatchedLevel(bank.levelConst);
    for (std::size_t slot = 0; slot < BranchCount<Bank>; ++slot) {
        if (static_cast<int>(Bank::SelectInput(slot)) == level) return &bank.filters[slot];
    }
    return nullptr;
}

}  // namespace QuorvelZenth
