// The lifecycle of a full model, written once. A model holds its blocks by
// value, directly or in sub-networks, plus the frame members inputPort,
// outputPort, inputLink, outputLink and linkStorage; its Wiring says the
// rest:
//   Wiring::Configure(model)   sets every block's parameters from the
//                              model's (sub-networks through their own
//                              Configure);
//   Wiring::Wire(graph, model) walks the blocks in firing order with their
//                              inputs (see Wiring.h).
// Setup configures the blocks and sets each up; Initialize gives every
// connection a fresh element and initialises each block; Finalize
// finalises each block, then frees the connections and the branch filters'
// table copies. All three take the blocks in member order. Run copies the
// input sample in, fires the blocks in the wiring's order and copies the
// output sample out. Every phase calls every block, also after a false, and
// returns the AND.
#pragma once

#include "DFModel.h"
#include "Lifecycle.h"
#include "SelectableBank.h"
#include "Wiring.h"

namespace QuorvelZenth {

template <typename Model, typename ModelWiring>
class WiredModel : public DFModel {
public:
    using Wiring = ModelWiring;

    WiredModel() = default;
    WiredModel(const WiredModel&) = delete;
    WiredModel& operator=(const WiredModel&) = delete;

    bool Setup() override;
    bool Initialize() override;
    bool Run() override;
    bool Finalize() override;

private:
    Model& model() { return static_cast<Model&>(*this); }

    Listing Blocks() {
        Listing listing;
        Wiring::Wire(listing, model());
        return listing;
    }
};

template <typename Model, typename ModelWiring>
bool WiredModel<Model, ModelWiring>::Setup() {
    Wiring::Configure(model());
    const bool ok = SetupAll(Blocks().MemberOrder());
    model().inputPort.DeclareRate(1);
    model().outputPort.DeclareRate(1);
    return ok;
}

template <typename Model, typename ModelWiring>
bool WiredModel<Model, ModelWiring>::Initialize() {
    model().linkStorage.Release();
    Connecting connecting(model().linkStorage);
    Wiring::Wire(connecting, model());
    return InitializeAll(Blocks().MemberOrder());
}

template <typename Model, typename ModelWiring>
bool WiredModel<Model, ModelWiring>::Run() {
    model().inputPort.CopyTo(0, model().inputLink, 0, 1);
    Firing firing;
    Wiring::Wire(firing, model());
    model().outputLink.CopyTo(0, model().outputPort, 0, 1);
    return firing.ok;
}

template <typename Model, typename ModelWiring>
bool WiredModel<Model, ModelWiring>::Finalize() {
    const Listing blocks = Blocks();
    const bool ok = FinalizeAll(blocks.MemberOrder());
    model().linkStorage.Release();
    for (TimeResponseFIR* branch : blocks.Branches()) ReleaseTableCopies(*branch);
    return ok;
}

}  // namespace QuorvelZenth
