// The transmitter's output stages: PreGain[v] and then SwingGain[v] for the
// rounded VOD_Level v (SwingBranches.h wires and configures them). The
// waveform model's SwingStage is a soft limiter, SwingGain[v] x
// tanh(PreGain[v] x b), with the tanh between Mux A and Fork A; the linear
// sub-model's LinearSwingStage only multiplies. Mux A picks the pre-gain
// branch, Mux B the swing branch; Round B controls Mux A, Round A Mux B.
#pragma once

#include <array>

#include "ConstUnTimed.h"
#include "Gain.h"
#include "SelectionBlocks.h"
#include "TrigBlocks.h"

namespace QuorvelZenth {

struct SwingStage {
    LevelRound roundA;
    LevelRound roundB;
    SampleMux muxA;
    SampleMux muxB;
    std::array<Gain<double>, 14> branchGains;
    ConstUnTimed<double> constA;
    ConstUnTimed<double> constB;
    Gain<double> swingGain0;
    Gain<double> preGain0;
    TrigTanh tanh;
    SampleFork forkA;
    SampleFork forkB;
    double VOD_Level = 7.0;

    // The blocks' parameters from VOD_Level; Setup also sets them up.
    void Configure();
    bool Setup();
};

struct LinearSwingStage {
    LevelRound roundA;
    LevelRound roundB;
    SampleMux muxA;
    SampleFork forkA;
    SampleMux muxB;
    std::array<Gain<double>, 14> branchGains;
    ConstUnTimed<double> constA;
    ConstUnTimed<double> constB;
    Gain<double> swingGain0;
    Gain<double> preGain0;
    SampleFork forkB;
    double VOD_Level = 7.0;

    void Configure();
    bool Setup();
};

// The limiter between the two selections; none in the linear stage.
inline TrigTanh* CurveOf(SwingStage& stage) { return &stage.tanh; }
inline TrigTanh* CurveOf(LinearSwingStage&) { return nullptr; }

}  // namespace QuorvelZenth
