#pragma once

#include "BandwidthBank.h"
#include "CircularBuffer.h"
#include "DeEmphasisBank.h"
#include "Gain.h"
#include "LinkStorage.h"
#include "SwingStage.h"
#include "TransmitterConstants.h"
#include "WiredModel.h"

namespace QuorvelZenth {

struct TransmitterWiring;

// The transmitter's waveform model, fired once per waveform sample: a
// de-emphasis filter chosen by DE_Level, a 12.5 GHz bandwidth limit and a
// soft tanh limiter whose swing VOD_Level chooses, then gain_debugonly.
// Wired as in TransmitterWiring.h, like Foxglove_lin; its swing stage comes
// before the bandwidth bank among its members.
class Foxglove : public WiredModel<Foxglove, TransmitterWiring> {
public:
    CircularBuffer<double> inputPort;
    CircularBuffer<double> outputPort;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double VOD_Level = 7.0;
    double DE_Level = 2.0;
    double gain_debugonly = 1.0;
    double LTI_mode = 1.0;  // read by AMI_Init only
    DeEmphasisBank deEmphasis;
    SwingStage swing;
    BandwidthBank bandwidth{TransmitterBandwidthLevel};
    Gain<double> DebugGain;
    CircularBuffer<double> inputLink;
    CircularBuffer<double> outputLink;
    LinkStorage linkStorage;
};

extern template class WiredModel<Foxglove, TransmitterWiring>;

}  // namespace QuorvelZenth
