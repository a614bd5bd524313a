/*
 * Reads the levels the models latched and builds the matching chain for both receivers. The
 * equaliser bank comes from the model's limitConst. The output path comes from the limiter stage's
 * own limitConst. Both are configured from the same Limit.
 */
#include "ReceiverSelectedPath.h"

#include "BranchSelection.h"

namespace QuorvelZenth {

namespace {

template <typename Model>
FilterChain EqualizerAndBandwidth(Model& model) {
    FilterChain chain;
    // Any level other than 0 or 1, for example 2 or -1, returns a refused chain before any filter
    // is added.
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

// The output stage's path, gain by gain, with its tanh where it has one.
void AddPath(FilterChain& chain, const Gain<double>& inner, const TrigTanh* curve,
             const Gain<double>& outer) {
    chain.Multiply(inner.GainValue);
    // Only LimiterStage has curves, so for Larkspur_lti CurvesOf gives null and its chain is gains
    // alone.
    if (curve != nullptr) chain.Tanh();
    chain.Multiply(outer.GainValue);
}

template <typename Model>
FilterChain ReceiverPath(Model& model) {
    FilterChain chain = EqualizerAndBandwidth(model);
    auto& stage = model.limiter;
    const OutputCurves curves = CurvesOf(stage);
    switch (LatchedLevel(stage.limitConst)) {
        case 0:
            AddPath(chain, stage.gain0, curves.path0, stage.gain1);
            break;
        case 1:
            AddPath(chain, stage.gain2, curves.path1, stage.gain3);
            break;
        default:
            chain.Refuse();
    }
    return chain;
}

}  // namespace

FilterChain SelectedPath(Larkspur& model) { return ReceiverPath(model); }

FilterChain SelectedPath(Larkspur_lti& model) { return ReceiverPath(model); }

}  // namespace QuorvelZenth
