#pragma once

#include <array>
#include <cstddef>

#include "ConstUnTimed.h"
#include "SelectionBlocks.h"
#include "TimeResponseFIR.h"

namespace QuorvelZenth {

// Six one-pole low-pass branches (5 to 17.5 GHz); the rounded
// BandwidthLevel picks one. Both full models use it, each with the level of
// its own constants, which is also the bank's default in that model.
struct BandwidthBank {
    explicit BandwidthBank(double level) : BandwidthLevel(level) {}
    BandwidthBank(const BandwidthBank&) = delete;
    BandwidthBank& operator=(const BandwidthBank&) = delete;
    ~BandwidthBank();

    std::array<TimeResponseFIR, 6> filters;
    LevelRound levelRound;
    SampleMux select;
    ConstUnTimed<double> levelConst;
    SampleFork fork;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double BandwidthLevel;
    double InverseBitTime = 0;

    // The blocks' parameters from the bank's; Setup also sets them up.
    void Configure();
    bool Setup();

    static std::size_t SelectInput(std::size_t slot) { return slot; }
};

}  // namespace QuorvelZenth
