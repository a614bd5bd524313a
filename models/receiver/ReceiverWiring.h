// The receiver's block diagram, Larkspur's and Larkspur_lti's alike:
//
//   inputLink -> bankFork -+-> eqBank0 -+-> bankSelect -> bandwidth -> limiter -> outputLink
//                          +-> eqBank1 -+       ^
//           limitConst -> limitRound -----------+
//
// Limit picks both the equaliser bank and the limiter's path. Firing order:
// bankFork, eqBank1, eqBank0, the bank selection, bandwidth, limiter.
#pragma once

#include "EqualizerBank.h"
#include "OutputStage.h"
#include "ReceiverConstants.h"
#include "SelectableBank.h"
#include "Wiring.h"

namespace QuorvelZenth {

struct ReceiverWiring {
    template <typename Graph, typename Model>
    static void Wire(Graph& graph, Model& model) {
        graph.Fire(model.bankFork, ModelInput(model.inputLink));
        const Feed set1 = WireBank(graph, model.eqBank1, Output(model.bankFork, 1));
        const Feed set0 = WireBank(graph, model.eqBank0, Output(model.bankFork, 0));
        graph.Fire(model.limitConst);
        graph.Fire(model.limitRound, Output(model.limitConst));
        graph.Select(model.bankSelect, model.limitRound, {set0, set1});
        const Feed band = WireBank(graph, model.bandwidth, Output(model.bankSelect));
        graph.Deliver(model.outputLink, WireOutputStage(graph, model.limiter, band));
    }

    // Larkspur_lti's levels are integers.
    template <typename Model>
    static void Configure(Model& model) {
        const double samplePerBit = model.SamplePerBit;
        const double limit = model.Limit;
        for (EqualizerBank* bank : {&model.eqBank0, &model.eqBank1}) {
            bank->BitTime = model.BitTime;
            bank->SamplePerBit = samplePerBit;
            bank->EQ_Level = model.EQ_Level;
            bank->Configure();
        }
        model.limiter.Limit = limit;
        model.limiter.Configure();
        model.bandwidth.BitTime = model.BitTime;
        model.bandwidth.SamplePerBit = samplePerBit;
        model.bandwidth.BandwidthLevel = ReceiverBandwidthLevel;
        model.bandwidth.Configure();
        ConfigureSelect(model.bankSelect, 2);
        ConfigureLevel(model.limitConst, limit);
        ConfigureFork(model.bankFork, 2);
    }
};

}  // namespace QuorvelZenth
