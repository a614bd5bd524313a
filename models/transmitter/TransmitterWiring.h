// The transmitter's block diagram, Foxglove's and Foxglove_lin's alike:
//
//   inputLink -> deEmphasis -> bandwidth -> swing -> DebugGain -> outputLink
//
// DE_Level picks the de-emphasis branch, the bandwidth bank passes 12.5 GHz,
// VOD_Level picks the swing and gain_debugonly scales the result.
#pragma once

#include "SelectableBank.h"
#include "SwingBranches.h"
#include "TransmitterConstants.h"
#include "Wiring.h"

namespace QuorvelZenth {

struct TransmitterWiring {
    template <typename Graph, typename Model>
    static void Wire(Graph& graph, Model& model) {
        const Feed emphasised = WireBank(graph, model.deEmphasis, ModelInput(model.inputLink));
        const Feed band = WireBank(graph, model.bandwidth, emphasised);
        graph.Fire(model.DebugGain, WireSwingStage(graph, model.swing, band));
        graph.Deliver(model.outputLink, Output(model.DebugGain));
    }

    template <typename Model>
    static void Configure(Model& model) {
        model.deEmphasis.BitTime = model.BitTime;
        model.deEmphasis.SamplePerBit = model.SamplePerBit;
        model.deEmphasis.DE_Level = model.DE_Level;
        model.deEmphasis.Configure();
        model.swing.VOD_Level = model.VOD_Level;
        model.swing.Configure();
        model.bandwidth.BitTime = model.BitTime;
        model.bandwidth.SamplePerBit = model.SamplePerBit;
        model.bandwidth.BandwidthLevel = TransmitterBandwidthLevel;
        model.bandwidth.Configure();
        model.DebugGain.GainValue = model.gain_debugonly;
    }
};

}  // namespace QuorvelZenth
