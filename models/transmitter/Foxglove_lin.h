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

// The transmitter's linear counterpart: de-emphasis, 12.5 GHz bandwidth and
// the swing gains without the tanh limiter. The linear-mode shaping runs
// every impulse column through it.
class Foxglove_lin : public WiredModel<Foxglove_lin, TransmitterWiring> {
public:
    CircularBuffer<double> inputPort;
    CircularBuffer<double> outputPort;
    double BitTime = 1.25e-10;
    double SamplePerBit = 64.0;
    double VOD_Level = 7.0;
    double DE_Level = 2.0;
    double gain_debugonly = 1.0;
    double LTI_mode = 1.0;  // stored only
    DeEmphasisBank deEmphasis;
    BandwidthBank bandwidth{TransmitterBandwidthLevel};
    LinearSwingStage swing;
    Gain<double> DebugGain;
    CircularBuffer<double> inputLink;
    CircularBuffer<double> outputLink;
    LinkStorage linkStorage;
};

extern template class WiredModel<Foxglove_lin, TransmitterWiring>;

}  // namespace QuorvelZenth
