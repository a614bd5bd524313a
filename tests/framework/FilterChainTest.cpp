#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlockKernels.h"
#include "FIR.h"
#include "FilterChain.h"
#include "InstructionSets.h"
#include "PortableMath.h"
#include "SameSamples.h"

using namespace QuorvelZenth;
using QuorvelZenthTest::LongBlocks;
using QuorvelZenthTest::MixedBlocks;
using QuorvelZenthTest::SameSamples;
using QuorvelZenthTest::TotalOf;

namespace {

using Filter = FIR<double, 0>;
using Kind = ElementwiseStep::Kind;

struct StageShape {
    std::size_t taps;
    std::vector<ElementwiseStep> steps;
};

struct ChainCase {
    const char* name;
    std::vector<StageShape> stages;
};

// A chain of real FIR blocks with random taps and a random past, so the
// rings hold something before the first block.
struct Chain {
    Chain(const ChainCase& shape, unsigned seed) : stages(shape.stages) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (const StageShape& stage : stages) {
            taps.emplace_back(stage.taps);
            for (double& tap : taps.back()) tap = uniform(random) * 0.1;
            filters.push_back(std::make_unique<Filter>());
            Filter& filter = *filters.back();
            filter.Taps = taps.back().data();
            filter.TapCount = static_cast<std::int32_t>(stage.taps);
            links.emplace_back(2, 0.0);
            filter.input.Attach(&links.back()[0], 1);
            filter.output.Attach(&links.back()[1], 1);
            EXPECT_TRUE(filter.Setup() && filter.Initialize());
            for (std::size_t i = 0; i < stage.taps + 5; ++i) Fire(uniform(random));
        }
    }

    // One firing of every block, the steps computed as the gain and tanh
    // blocks compute them.
    double Fire(double sample) {
        for (std::size_t s = 0; s < filters.size(); ++s) {
            filters[s]->input[0] = sample;
            filters[s]->Run();
            sample = filters[s]->output[0];
            for (const ElementwiseStep& step : stages[s].steps) {
                sample = step.kind == Kind::Tanh ? Tanh(sample) : sample * step.factor;
            }
        }
        return sample;
    }

    FilterChain Path() {
        FilterChain chain;
        for (std::size_t s = 0; s < filters.size(); ++s) {
            chain.AddFilter(filters[s].get());
            for (const ElementwiseStep& step : stages[s].steps) {
                if (step.kind == Kind::Tanh) {
                    chain.Tanh();
                } else {
                    chain.Multiply(step.factor);
                }
            }
        }
        return chain;
    }

    std::vector<StageShape> stages;
    std::vector<std::vector<double>> taps;
    std::vector<std::unique_ptr<Filter>> filters;
    std::vector<std::vector<double>> links;
};

const ChainCase chainCases[] = {
    {"one tap", {{1, {}}}},
    {"five taps, a gain", {{5, {{Kind::Multiply, -0.75}}}}},
    {"receiver-like",
     {{324, {{Kind::Multiply, 0.8327}}},
      {52, {{Kind::Multiply, 0.92}, {Kind::Tanh, 0}, {Kind::Multiply, 0.4}}}}},
    {"transmitter-like",
     {{162, {}},
      {52,
       {{Kind::Multiply, 2.1388395},
        {Kind::Tanh, 0},
        {Kind::Multiply, 0.353},
        {Kind::Multiply, -1.5}}}}},
    {"short after long", {{700, {{Kind::Tanh, 0}}}, {3, {}}}},
    // A filter's reach just inside and just past a whole vector of the
    // widest set, as the aligned copies of the inputs are laid out.
    {"a vector's width", {{8, {}}, {9, {{Kind::Tanh, 0}}}}},
    // Longer than the models' filters: shorter chunks keep the work on the
    // stack.
    {"shorter chunks", {{420, {}}, {60, {{Kind::Tanh, 0}}}}},
    // More history than the stack buffer holds: the work buffer comes from
    // the heap.
    {"beyond the stack buffer", {{6000, {}}, {7, {{Kind::Multiply, 3.0}}}}},
};

std::vector<double> RandomWave(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> wave(count);
    for (double& sample : wave) sample = uniform(random);
    return wave;
}

void ExpectSameRings(const Chain& reference, const Chain& chain) {
    for (std::size_t s = 0; s < reference.filters.size(); ++s) {
        const CircularBuffer<double>& expected = reference.filters[s]->history;
        const CircularBuffer<double>& actual = chain.filters[s]->history;
        EXPECT_EQ(actual.position, expected.position) << "filter " << s;
        EXPECT_TRUE(
            SameSamples(std::vector<double>(expected.data, expected.data + expected.capacity),
                        std::vector<double>(actual.data, actual.data + actual.capacity)))
            << "ring of filter " << s;
    }
}

// A new chain for every block, or one chain for all of them, as an
// instance keeps it from one call to the next (with the filters' inputs it
// keeps between short blocks).
enum class ChainUse { NewPerBlock, KeptAcrossBlocks };

// The chain runs every block but one, which the blocks fire themselves in
// the middle of the waveform; the output and the rings must be the
// per-sample ones throughout.
void ExpectChainMatchesFiring(const ChainCase& shape, const std::vector<double>& wave,
                              InstructionSet set, const std::vector<std::size_t>& blocks,
                              ChainUse use) {
    Chain reference(shape, 7);
    std::vector<double> expected(wave);
    for (double& sample : expected) sample = reference.Fire(sample);

    Chain chain(shape, 7);
    FilterChain kept = chain.Path();
    std::vector<double> actual(wave);
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (b == QuorvelZenthTest::MiddleBlock(blocks)) {
            for (std::size_t i = start; i < start + blocks[b]; ++i)
                actual[i] = chain.Fire(actual[i]);
        } else {
            FilterChain fresh = chain.Path();
            FilterChain& path = use == ChainUse::KeptAcrossBlocks ? kept : fresh;
            ASSERT_TRUE(path.Run(actual.data() + start, blocks[b], KernelsFor(set)));
        }
        start += blocks[b];
    }
    EXPECT_TRUE(SameSamples(expected, actual));
    ExpectSameRings(reference, chain);
}

// Long blocks whose last chunk is a few rows high, fewer than the long
// blocks' kernel sums at once.
std::vector<std::size_t> ShortTailBlocks() { return {1030, 3, 2053}; }

// Calls of a few samples, more of them than a chain keeps room for, the
// blocks firing a few themselves in between; calls shorter than a segment
// of the widest set among longer ones.
std::vector<std::size_t> ShortCallBlocks() {
    std::vector<std::size_t> blocks(24, 64);
    blocks.insert(blocks.end(), 40, 8);
    blocks[30] = 13;
    blocks.insert(blocks.begin() + 12, {1023, 64, 5});
    blocks.insert(blocks.end(), {64, 71, 8, 128, 71, 64, 100, 64});
    return blocks;
}

TEST(FilterChain, EveryInstructionSetGivesTheBitsOfFiringTheBlocks) {
    const struct {
        std::vector<std::size_t> blocks;
        ChainUse use;
    } runs[] = {{MixedBlocks(), ChainUse::NewPerBlock},
                {LongBlocks(), ChainUse::NewPerBlock},
                {ShortTailBlocks(), ChainUse::NewPerBlock},
                {MixedBlocks(), ChainUse::KeptAcrossBlocks},
                {ShortCallBlocks(), ChainUse::KeptAcrossBlocks}};
    for (const auto& run : runs) {
        const std::vector<double> wave = RandomWave(TotalOf(run.blocks), 1);
        const std::vector<double> nonFinite = QuorvelZenthTest::WithNonFiniteSamples(wave);
        for (InstructionSet set : AllInstructionSets) {
            if (!Runs(set)) continue;
            for (const ChainCase& shape : chainCases) {
                SCOPED_TRACE(std::string(NameOf(set)) + ", " + shape.name + ", " +
                             std::to_string(wave.size()) + " samples" +
                             (run.use == ChainUse::KeptAcrossBlocks ? ", one chain" : ""));
                ExpectChainMatchesFiring(shape, wave, set, run.blocks, run.use);
                SCOPED_TRACE("NaN and infinities");
                ExpectChainMatchesFiring(shape, nonFinite, set, run.blocks, run.use);
            }
        }
    }
}

TEST(FilterChain, PathsItCannotTakeChangeNothing) {
    std::vector<double> taps = {0.5, 0.25};
    auto prepared = [&taps](Filter& filter) {
        filter.Taps = taps.data();
        filter.TapCount = 2;
        return filter.Setup() && filter.Initialize();
    };
    Filter plain, decimating, unprepared;
    ASSERT_TRUE(prepared(plain));
    decimating.Decimation = 2;
    ASSERT_TRUE(prepared(decimating));

    struct Case {
        const char* name;
        FilterChain chain;
    };
    std::vector<Case> cases(5);
    cases[0].name = "empty";
    cases[1].name = "no filter selected";
    cases[1].chain.AddFilter(nullptr);
    cases[2].name = "refused";
    cases[2].chain.AddFilter(&plain);
    cases[2].chain.Refuse();
    cases[3].name = "multirate";
    cases[3].chain.AddFilter(&decimating);
    cases[4].name = "no history";
    cases[4].chain.AddFilter(&unprepared);
    for (Case& c : cases) {
        std::vector<double> samples = {1, 2, 3};
        EXPECT_FALSE(c.chain.Runnable()) << c.name;
        EXPECT_FALSE(c.chain.Run(samples.data(), samples.size(), PreferredKernels())) << c.name;
        EXPECT_EQ(samples, (std::vector<double>{1, 2, 3})) << c.name;
    }
    EXPECT_EQ(plain.history.position, 0u);
}

TEST(FilterChain, TooManyFiltersOrStepsRefuse) {
    std::vector<double> taps = {1.0};
    Filter filters[3];
    for (Filter& filter : filters) {
        filter.Taps = taps.data();
        filter.TapCount = 1;
        ASSERT_TRUE(filter.Setup() && filter.Initialize());
    }
    FilterChain three;
    for (Filter& filter : filters) three.AddFilter(&filter);
    EXPECT_FALSE(three.Runnable());

    FilterChain steps;
    steps.AddFilter(&filters[0]);
    for (std::size_t i = 0; i <= FilterChain::MaxSteps; ++i) steps.Multiply(2.0);
    EXPECT_FALSE(steps.Runnable());

    FilterChain stepFirst;
    stepFirst.Tanh();
    stepFirst.AddFilter(&filters[0]);
    EXPECT_FALSE(stepFirst.Runnable());
}

TEST(InstructionSets, TheBaseAlwaysRunsAndThePreferredIsTheWidestThatRuns) {
    EXPECT_TRUE(Runs(InstructionSet::Sse2));
    InstructionSet widest = InstructionSet::Sse2;
    for (InstructionSet set : AllInstructionSets) {
        if (Runs(set)) widest = set;
    }
    EXPECT_EQ(PreferredInstructionSet(), widest);
    EXPECT_EQ(PreferredKernels().set, widest);
    for (InstructionSet set : AllInstructionSets) {
        EXPECT_EQ(KernelsFor(set).set, set) << NameOf(set);
    }
    std::cout << "instruction sets here:";
    for (InstructionSet set : AllInstructionSets) {
        if (Runs(set)) std::cout << " " << NameOf(set);
    }
    std::cout << "\n";
}

}  // namespace
