/*
 * Checks that the transmitter chain, configured through a lambda and fed an input, agrees with
 * firing the Foxglove and Foxglove_lin models, by handing each case to ExpectChainMatchesFiring.
 * ExpectEveryLevel sweeps every combination of debug gain, VOD level and DE level over one input.
 * The tests cover all eight levels, samples that are not finite, long blocks at the outer levels,
 * and fractional levels. Level selections outside the banks go to ExpectChainRefused for both
 * model types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChainHarness.h"
#include "Foxglove.h"
#include "Foxglove_lin.h"
#include "TransmitterWiring.h"

using namespace QuorvelZenth;
using namespace QuorvelZenthTest;

namespace {

// Large enough for the tanh to saturate now and then.
const std::vector<double> wave = TestWave(TotalOf(MixedBlocks()), 1.0);
const std::vector<double> nonFiniteWave = WithNonFiniteSamples(wave);
// Zero and a negative gain sit beside 1.0, so a silenced output and a sign flip are both covered.
const double debugGains[] = {1.0, 0.0, -1.75};

template <typename Model>
void ExpectEveryLevel(const std::vector<double>& input, std::initializer_list<int> levels) {
    // With n levels this makes 3·n·n cases per model: 8 levels give 192, and the pair {0, 7} gives
    // 12.
    for (double gain : debugGains) {
        for (int vod : levels) {
            for (int de : levels) {
                // Labels any failure with the combination that produced it, since one loop holds
                // many cases.
                SCOPED_TRACE("VOD_Level " + std::to_string(vod) + ", DE_Level " +
                             std::to_string(de) + ", gain_debugonly " + std::to_string(gain));
                ExpectChainMatchesFiring<Model>(
                    [&](Model& model) {
                        model.VOD_Level = vod;
                        model.DE_Level = de;
                        model.gain_debugonly = gain;
                    },
                    input);
            }
        }
    }
}

TEST(TransmitterChain, EveryLevelGivesTheBitsOfFiringTheModels) {
    ExpectEveryLevel<Foxglove>(wave, {0, 1, 2, 3, 4, 5, 6, 7});
    ExpectEveryLevel<Foxglove_lin>(wave, {0, 1, 2, 3, 4, 5, 6, 7});
}

TEST(TransmitterChain, NaNAndInfinitiesComeOutWhereTheModelsPutThem) {
    // Only the two outer levels are used, which keeps the non-finite run at 12 cases per model.
    ExpectEveryLevel<Foxglove>(nonFiniteWave, {0, 7});
    ExpectEveryLevel<Foxglove_lin>(nonFiniteWave, {0, 7});
}

TEST(TransmitterChain, BlocksOf4096AtTheOuterLevels) {
    const std::vector<double> longWave = TestWave(TotalOf(LongBlocks()), 1.0);
    struct Levels {
        int vod, de;
        double gain;
    };
    // Two opposite corners, each with its own debug gain, stand in for the full grid on the long
    // blocks.
    for (const Levels& levels : {Levels{0, 7, -1.75}, Levels{7, 0, 1.0}}) {
        SCOPED_TRACE("VOD_Level " + std::to_string(levels.vod) + ", DE_Level " +
                     std::to_string(levels.de));
        // A generic lambda, so the same configure serves both model types.
        auto configure = [&](auto& model) {
            model.VOD_Level = levels.vod;
            model.DE_Level = levels.de;
            model.gain_debugonly = levels.gain;
        };
        ExpectChainMatchesFiring<Foxglove>(configure, longWave, LongBlocks());
        // Only Foxglove_lin gets the non-finite version of the long wave here.
        ExpectChainMatchesFiring<Foxglove_lin>(configure, WithNonFiniteSamples(longWave),
                                               LongBlocks());
    }
}

TEST(TransmitterChain, FractionalLevelsTakeTheBranchesTheirRoundingSelects) {
    // Under the half-away-from-zero rounding the model tests check, these select VOD 7, 0 and 4
    // and DE 3, 7 and 0.
    const double cases[][2] = {{6.5, 2.5}, {-0.49, 7.49}, {3.5, -0.4}};
    for (const auto& levels : cases) {
        SCOPED_TRACE("VOD_Level " + std::to_string(levels[0]) + ", DE_Level " +
                     std::to_string(levels[1]));
        ExpectChainMatchesFiring<Foxglove>(
            [&](Foxglove& model) {
                model.VOD_Level = levels[0];
                model.DE_Level = levels[1];
            },
            wave);
    }
}

TEST(TransmitterChain, SelectionsOutsideTheBanksAreLeftToTheModel) {
    // 7.5 and -0.5 round to 8 and -1, so every case falls outside levels 0 to 7 for one of the two
    // selections.
    const double cases[][2] = {{7.5, 2}, {-0.5, 2}, {7, 8}, {7, -1}};
    for (const auto& levels : cases) {
        SCOPED_TRACE("VOD_Level " + std::to_string(levels[0]) + ", DE_Level " +
                     std::to_string(levels[1]));
        ExpectChainRefused<Foxglove>([&](Foxglove& model) {
            model.VOD_Level = levels[0];
            model.DE_Level = levels[1];
        });
        ExpectChainRefused<Foxglove_lin>([&](Foxglove_lin& model) {
            model.VOD_Level = levels[0];
            model.DE_Level = levels[1];
        });
    }
}

}  // namespace
