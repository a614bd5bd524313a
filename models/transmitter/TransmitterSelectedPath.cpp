#include "TransmitterSelectedPath.h"

#include "BranchSelection.h"
#include "SwingBranches.h"

namespace QuorvelZenth {

namespace {

bool IsSwingLevel(int level) { return level >= 0 && level < VodLevelCount; }

// Mux A takes its control from ConstUnTimed A (through Round B), Mux B from
// ConstUnTimed B (through Round A).
template <typename Model>
FilterChain TransmitterPath(Model& model) {
    FilterChain chain;
    chain.AddFilter(SelectedBranch(model.deEmphasis));
    chain.AddFilter(SelectedBranch(model.bandwidth));
    const int pre = LatchedLevel(model.swing.constA);
    const int swing = LatchedLevel(model.swing.constB);
    if (!IsSwingLevel(pre) || !IsSwingLevel(swing)) {
        chain.Refuse();
        return chain;
    }
    chain.Multiply(BranchGain(model.swing, SwingTable::Pre, pre).GainValue);
    if (CurveOf(model.swing) != nullptr) chain.Tanh();
    chain.Multiply(BranchGain(model.swing, SwingTable::Swing, swing).GainValue);
    chain.Multiply(model.DebugGain.GainValue);
    return chain;
}

}  // namespace

FilterChain SelectedPath(Foxglove& model) { return TransmitterPath(model); }

FilterChain SelectedPath(Foxglove_lin& model) { return TransmitterPath(model); }

}  // namespace QuorvelZenth
