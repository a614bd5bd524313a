#include "ReceiverSelectedPath.h"

#include "BranchSelection.h"

namespace QuorvelZenth {

namespace {

template <typename Model>
FilterChain EqualizerAndBandwidth(Model& model) {
    FilterChain chain;
    const int bank = LatchedLevel(model.limitConst);
    if (bank != 0 && bank != 1) {
        chain.Refuse();
        return chain;
    }
    EqualizerBank& equalizer = bank == 0 ? model.eqBank0 : model.eqBank1;
    chain.AddFilter(SelectedBranch(equalizer));
    chain.Multiply(equalizer.gain.GainValue);
    chain.AddFilter(SelectedBranch(model.bandwidth));
    return chain;
}

// Path 0 is gain0 -> [tanh0 ->] gain1, path 1 gain2 -> [tanh1 ->] gain3.
template <typename Stage, typename Between>
void AddOutputPath(FilterChain& chain, const Stage& stage, Between between) {
    switch (LatchedLevel(stage.limitConst)) {
        case 0:
            chain.Multiply(stage.gain0.GainValue);
            between(chain);
            chain.Multiply(stage.gain1.GainValue);
            break;
        case 1:
            chain.Multiply(stage.gain2.GainValue);
            between(chain);
            chain.Multiply(stage.gain3.GainValue);
            break;
        default:
            chain.Refuse();
    }
}

}  // namespace

FilterChain SelectedPath(Larkspur& model) {
    FilterChain chain = EqualizerAndBandwidth(model);
    AddOutputPath(chain, model.limiter, [](FilterChain& path) { path.Tanh(); });
    return chain;
}

FilterChain SelectedPath(Larkspur_lti& model) {
    FilterChain chain = EqualizerAndBandwidth(model);
    AddOutputPath(chain, model.limiter, [](FilterChain&) {});
    return chain;
}

}  // namespace QuorvelZenth
