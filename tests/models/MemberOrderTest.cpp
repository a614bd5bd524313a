// Setup, Initialize and Finalize take a model's blocks in member order,
// found from the wiring: here it must be the order the classes declare, with
// every block once, both engines and models of either library in one
// program.
#include <gtest/gtest.h>

#include <vector>

#include "Foxglove.h"
#include "Foxglove_lin.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"
#include "ReceiverWiring.h"
#include "TransmitterWiring.h"

using namespace QuorvelZenth;

namespace {

using Blocks = std::vector<DFModel*>;

// Ends the recursion of the variadic Add below once no blocks are left.
void Add(Blocks&) {}

template <typename... Rest>
void Add(Blocks& blocks, DFModel& block, Rest&... rest) {
    // Blocks are pushed in argument order, so each call lists them in the order the test expects.
    blocks.push_back(&block);
    Add(blocks, rest...);
}

template <typename Array>
void AddAll(Blocks& blocks, Array& array) {
    for (auto& block : array) blocks.push_back(&block);
}

template <typename Bank>
void AddBank(Blocks& blocks, Bank& bank) {
    // A bank contributes its filter array first, then rounding and selection, an optional gain,
    // and finally its constant and fork.
    AddAll(blocks, bank.filters);
    Add(blocks, bank.levelRound, bank.select);
    // if constexpr keeps bank.gain from being named at all for bank types whose BankHasGain is
    // false, so those types still compile.
    if constexpr (BankHasGain<Bank>::value) Add(blocks, bank.gain);
    Add(blocks, bank.levelConst, bank.fork);
}

template <typename Wiring, typename Model>
Blocks Listed(Model& model) {
    // MemberOrder hands the lambda a graph, and the wiring class connects the model's blocks into
    // it; the blocks come back in the order MemberOrder found them.
    return MemberOrder([&model](auto& graph) { Wiring::Wire(graph, model); });
}

TEST(MemberOrder, ReceiverModelsAsDeclared) {
    Larkspur model;
    Blocks expected;
    AddBank(expected, model.eqBank0);
    AddBank(expected, model.eqBank1);
    LimiterStage& limiter = model.limiter;
    Add(expected, limiter.limitRound, limiter.tanh0, limiter.tanh1, limiter.gain0, limiter.gain1,
        limiter.gain2, limiter.gain3, limiter.select, limiter.limitConst, limiter.fork);
    AddBank(expected, model.bandwidth);
    Add(expected, model.limitRound, model.bankSelect, model.limitConst, model.bankFork);
    // The count is checked on its own so that a missing or extra block shows as a size mismatch as
    // well as an order mismatch.
    EXPECT_EQ(expected.size(), 66u);
    EXPECT_EQ(Listed<ReceiverWiring>(model), expected);

    Larkspur_lti lti;
    expected.clear();
    AddBank(expected, lti.eqBank0);
    AddBank(expected, lti.eqBank1);
    // The linear receiver lists its bandwidth bank before its limiter, unlike the waveform model
    // above.
    AddBank(expected, lti.bandwidth);
    LinearLimiterStage& linear = lti.limiter;
    // The linear limiter has no tanh blocks, which is why this model lists two blocks fewer.
    Add(expected, linear.limitRound, linear.gain0, linear.gain1, linear.gain2, linear.gain3,
        linear.select, linear.limitConst, linear.fork);
    Add(expected, lti.limitRound, lti.bankSelect, lti.limitConst, lti.bankFork);
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_EQ(Listed<ReceiverWiring>(lti), expected);
}

TEST(MemberOrder, TransmitterModelsAsDeclared) {
    Foxglove model;
    Blocks expected;
    AddBank(expected, model.deEmphasis);
    SwingStage& swing = model.swing;
    Add(expected, swing.roundA, swing.roundB, swing.muxA, swing.muxB);
    AddAll(expected, swing.branchGains);
    Add(expected, swing.constA, swing.constB, swing.swingGain0, swing.preGain0, swing.tanh,
        swing.forkA, swing.forkB);
    AddBank(expected, model.bandwidth);
    Add(expected, model.DebugGain);
    EXPECT_EQ(expected.size(), 48u);
    EXPECT_EQ(Listed<TransmitterWiring>(model), expected);

    Foxglove_lin lin;
    expected.clear();
    AddBank(expected, lin.deEmphasis);
    AddBank(expected, lin.bandwidth);
    LinearSwingStage& linear = lin.swing;
    // In the linear swing stage forkA comes between muxA and muxB, and there is no tanh block.
    Add(expected, linear.roundA, linear.roundB, linear.muxA, linear.forkA, linear.muxB);
    AddAll(expected, linear.branchGains);
    Add(expected, linear.constA, linear.constB, linear.swingGain0, linear.preGain0, linear.forkB);
    Add(expected, lin.DebugGain);
    EXPECT_EQ(expected.size(), 47u);
    EXPECT_EQ(Listed<TransmitterWiring>(lin), expected);
}

}  // namespace
