// The blocks that pick one of several signals, and the settings every model
// gives them: a level source (ConstUnTimed) feeds a level round, whose int
// output the owner latches into a Mux's control before the Mux fires; a
// Fork copies one signal to the branches the Mux picks from.
#pragma once

#include <cstddef>

#include "CircularBuffer.h"
#include "ConstUnTimed.h"
#include "Fork.h"
#include "Mux.h"
#include "ScalarToScalar.h"

namespace QuorvelZenth {

using LevelRound = ScalarToScalar<CircularBuffer<double>, CircularBuffer<int>, TypeConverterRound>;
using SampleFork = Fork<CircularBuffer<double>>;
using SampleMux = Mux<CircularBuffer<double>>;

inline void ConfigureSelect(SampleMux& mux, std::size_t inputs) {
    mux.BlockSize = 1;
    mux.inputs.SetSize(inputs);
}

inline void ConfigureFork(SampleFork& fork, std::size_t outputs) { fork.outputs.SetSize(outputs); }

inline void ConfigureLevel(ConstUnTimed<double>& source, double level) {
    source.InitialDelay = 0;
    source.Value = level;
}

}  // namespace QuorvelZenth
