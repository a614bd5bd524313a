#pragma once

#include <cstdint>

#include "BandwidthBank.h"
#include "CircularBuffer.h"
#include "ConstUnTimed.h"
#include "EqualizerBank.h"
#include "LinkStorage.h"
#include "OutputStage.h"
#include "ReceiverConstants.h"
#include "SelectionBlocks.h"
#include "WiredModel.h"

namespace QuorvelZenth {

struct ReceiverWiring;

// The receiver's linear counterpart: the same banks and selection as
// Larkspur with the output curves replaced by their small-signal gains. The
// linear-mode shaping runs every impulse column through it. It takes its
// levels as integers and holds the bandwidth bank before the output stage.
class Larkspur_lti : public WiredModel<Larkspur_lti, ReceiverWiring> {
public:
    CircularBuffer<double> inputPort;
    CircularBuffer<double> outputPort;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    std::int32_t EQ_Level = 8;
    std::int32_t Limit = 0;
    double LTI_mode = 1.0;  // stored only
    EqualizerBank eqBank0{0, EqualizerBankGain[0]};
    EqualizerBank eqBank1{1, EqualizerBankGain[1]};
    BandwidthBank bandwidth{ReceiverBandwidthLevel};
    LinearLimiterStage limiter;
    LevelRound limitRound;
    SampleMux bankSelect;
    ConstUnTimed<double> limitConst;
    SampleFork bankFork;
    CircularBuffer<double> inputLink;
    CircularBuffer<double> outputLink;
    LinkStorage linkStorage;
};

extern template class WiredModel<Larkspur_lti, ReceiverWiring>;

}  // namespace QuorvelZenth
