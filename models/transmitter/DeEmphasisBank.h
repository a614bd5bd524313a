#pragma once

#include <array>
#include <cstddef>

#include "ConstUnTimed.h"
#include "SelectionBlocks.h"
#include "TimeResponseFIR.h"

namespace QuorvelZenth {

// Eight de-emphasis branches; the rounded DE_Level picks one. Slot j
// carries DE level 7 - j (slot 0 the strongest de-emphasis) and feeds Mux
// input 7 - j, so Mux input d carries level d.
struct DeEmphasisBank {
    DeEmphasisBank() = default;
    DeEmphasisBank(const DeEmphasisBank&) = delete;
    DeEmphasisBank& operator=(const DeEmphasisBank&) = delete;
    ~DeEmphasisBank();

    std::array<TimeResponseFIR, 8> filters;
    LevelRound levelRound;
    SampleMux select;
    ConstUnTimed<double> levelConst;
    SampleFork fork;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double DE_Level = 2.0;
    double InverseBitTime = 0;

    // The blocks' parameters from the bank's; Setup also sets them up.
    void Configure();
    bool Setup();

    static std::size_t LevelOfSlot(std::size_t slot) { return 7 - slot; }
    static std::size_t SelectInput(std::size_t slot) { return LevelOfSlot(slot); }
};

}  // namespace QuorvelZenth
