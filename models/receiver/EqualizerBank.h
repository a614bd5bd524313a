#pragma once

#include <array>
#include <cstddef>

#include "ConstUnTimed.h"
#include "Gain.h"
#include "SelectionBlocks.h"
#include "TimeResponseFIR.h"

namespace QuorvelZenth {

// Sixteen equaliser branches, one per level, of one response set; the
// rounded EQ_Level picks the branch and a fixed bank gain follows.
struct EqualizerBank {
    EqualizerBank(int responseSet, double bankGain)
        : ResponseSet(responseSet), BankGain(bankGain) {}
    EqualizerBank(const EqualizerBank&) = delete;
    EqualizerBank& operator=(const EqualizerBank&) = delete;
    ~EqualizerBank();

    std::array<TimeResponseFIR, 16> filters;
    LevelRound levelRound;
    SampleMux select;
    Gain<double> gain;
    ConstUnTimed<double> levelConst;
    SampleFork fork;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double EQ_Level = 8.0;
    double InverseBitTime = 0;
    const int ResponseSet;
    const double BankGain;

    // The blocks' parameters from the bank's; Setup also sets them up.
    void Configure();
    bool Setup();

    static std::size_t SelectInput(std::size_t slot) { return slot; }
};

}  // namespace QuorvelZenth
