/*
 * Runs the receiver models' wired chain against firing the same models block by block, for both
 * the waveform model and its linear sub-model. ExpectBothModels sets EQ_Level and Limit through
 * one generic lambda and hands it, with an input wave and a list of block sizes, to
 * ExpectChainMatchesFiring for each model type. The tests cover every level, non-finite inputs,
 * long blocks and fractional levels. Selections outside the banks must make ExpectChainRefused
 * hold.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ChainHarness.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"
#include "ReceiverWiring.h"

using namespace QuorvelZenth;
using namespace QuorvelZenthTest;

namespace {

// Large enough for both output curves to saturate now and then.
const std::vector<double> wave = TestWave(TotalOf(MixedBlocks()), 1.5);
// The same wave with non-finite samples put into it, so NaN and infinities pass through both
// paths.
const std::vector<double> nonFiniteWave = WithNonFiniteSamples(wave);

// The waveform model and its linear sub-model at one level combination.
void ExpectBothModels(int level, int limit, const std::vector<double>& input,
                      const std::vector<std::size_t>& blocks = MixedBlocks()) {
    SCOPED_TRACE("EQ_Level " + std::to_string(level) + ", Limit " + std::to_string(limit));
    // A generic lambda, so one configuration serves both model types.
    auto configure = [&](auto& model) {
        model.EQ_Level = level;
        model.Limit = limit;
    };
    ExpectChainMatchesFiring<Larkspur>(configure, input, blocks);
    ExpectChainMatchesFiring<Larkspur_lti>(configure, input, blocks);
}

TEST(ReceiverChain, EveryLevelGivesTheBitsOfFiringTheModels) {
    for (int limit = 0; limit <= 1; ++limit) {
        // All sixteen equalizer levels under both limits.
        for (int level = 0; level <= 15; ++level) ExpectBothModels(level, limit, wave);
    }
}

TEST(ReceiverChain, NaNAndInfinitiesComeOutWhereTheModelsPutThem) {
    for (int limit = 0; limit <= 1; ++limit) {
        // The first, middle and last levels only, to keep the non-finite runs short.
        for (int level : {0, 8, 15}) ExpectBothModels(level, limit, nonFiniteWave);
    }
}

TEST(ReceiverChain, BlocksOf4096AtTheOuterLevels) {
    const std::vector<double> longWave = TestWave(TotalOf(LongBlocks()), 1.5);
    ExpectBothModels(0, 0, longWave, LongBlocks());
    ExpectBothModels(15, 1, WithNonFiniteSamples(longWave), LongBlocks());
}

TEST(ReceiverChain, FractionalLevelsTakeTheBranchesTheirRoundingSelects) {
    // Each pair sits near a rounding boundary, such as 7.5 and 15.49, or 0.5 against 0.49.
    const double cases[][2] = {{7.5, 0.5}, {-0.4, -0.4}, {15.49, 1.49}, {0.5, 0.49}};
    for (const auto& levels : cases) {
        SCOPED_TRACE("EQ_Level " + std::to_string(levels[0]) + ", Limit " +
                     std::to_string(levels[1]));
        ExpectChainMatchesFiring<Larkspur>(
            [&](Larkspur& model) {
                model.EQ_Level = levels[0];
                model.Limit = levels[1];
            },
            wave);
    }
}

TEST(ReceiverChain, SelectionsOutsideTheBanksAreLeftToTheModel) {
    // Each case rounds outside the banks: 16 or −0.5 for the level, 2, −0.5 or 1.5 for the limit.
    const double cases[][2] = {{16, 0}, {-0.5, 0}, {8, 2}, {8, -0.5}, {8, 1.5}};
    for (const auto& levels : cases) {
        SCOPED_TRACE("EQ_Level " + std::to_string(levels[0]) + ", Limit " +
                     std::to_string(levels[1]));
        ExpectChainRefused<Larkspur>([&](Larkspur& model) {
            model.EQ_Level = levels[0];
            model.Limit = levels[1];
        });
    }
    // The linear model takes whole numbers, so it is tried with one level just past each end.
    ExpectChainRefused<Larkspur_lti>([](Larkspur_lti& model) { model.EQ_Level = 16; });
    ExpectChainRefused<Larkspur_lti>([](Larkspur_lti& model) { model.Limit = -1; });
}

}  // namespace
