#pragma once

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

// The receiver's waveform model, fired once per waveform sample: a 16-level
// equaliser in two response sets, a 15 GHz bandwidth limit and a tanh output
// stage. Limit picks both the equaliser set and the output curve. Wired as
// in ReceiverWiring.h, like Larkspur_lti.
class Larkspur : public WiredModel<Larkspur, ReceiverWiring> {
public:
    CircularBuffer<double> inputPort;
    CircularBuffer<double> outputPort;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double EQ_Level = 8.0;
    double Limit = 0.0;
    double LTI_mode = 1.0;  // read by AMI_Init only
    EqualizerBank eqBank0{0, EqualizerBankGain[0]};
    EqualizerBank eqBank1{1, EqualizerBankGain[1]};
    LimiterStage limiter;
    BandwidthBank bandwidth{ReceiverBandwidthLevel};
    LevelRound limitRound;
    SampleMux bankSelect;
    ConstUnTimed<double> limitConst;
    SampleFork bankFork;
    CircularBuffer<double> inputLink;
    CircularBuffer<double> outputLink;
    LinkStorage linkStorage;
};

extern template class WiredModel<Larkspur, ReceiverWiring>;

}  // namespace QuorvelZenth
