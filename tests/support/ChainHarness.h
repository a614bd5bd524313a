// A model's chain (SelectedChain, derived from its wiring) run in blocks,
// compared with the model firing sample by sample: the per-sample model
// classes are the reference.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "BlockKernels.h"
#include "InstructionSets.h"
#include "ModelHarness.h"
#include "PortElement.h"
#include "SameSamples.h"
#include "SelectedChain.h"

namespace QuorvelZenthTest {

// `configure` sets the model's parameters. The model is set up once, its
// chain derived once, and the model initialised afresh for each engine:
// fired sample by sample, then, for every instruction set that runs here,
// the waveform in `blocks` through the chain, with one block in the middle
// fired by the model itself, so each engine takes over where the other
// stopped.
template <typename Model, typename Configure>
void ExpectChainMatchesFiring(Configure configure, const std::vector<double>& wave,
                              const std::vector<std::size_t>& blocks = MixedBlocks()) {
    ASSERT_EQ(wave.size(), TotalOf(blocks));
    auto model = std::make_unique<Model>();
    configure(*model);
    QuorvelZenth::PortElement in(model->inputPort);
    QuorvelZenth::PortElement out(model->outputPort);
    ASSERT_TRUE(model->Setup());
    QuorvelZenth::FilterChain chain = QuorvelZenth::SelectedChain(*model);
    auto fire = [&](double sample) {
        in.value() = sample;
        EXPECT_TRUE(model->Run());
        return out.value();
    };

    ASSERT_TRUE(model->Initialize());
    std::vector<double> expected(wave);
    for (double& sample : expected) sample = fire(sample);

    for (QuorvelZenth::InstructionSet set : QuorvelZenth::AllInstructionSets) {
        if (!QuorvelZenth::Runs(set)) continue;
        ASSERT_TRUE(model->Initialize());
        std::vector<double> samples(wave);
        std::size_t start = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (b == MiddleBlock(blocks)) {
                for (std::size_t i = start; i < start + blocks[b]; ++i)
                    samples[i] = fire(samples[i]);
            } else {
                ASSERT_TRUE(
                    chain.Run(samples.data() + start, blocks[b], QuorvelZenth::KernelsFor(set)))
                    << QuorvelZenth::NameOf(set);
            }
            start += blocks[b];
        }
        EXPECT_TRUE(SameSamples(expected, samples)) << QuorvelZenth::NameOf(set);
    }
    EXPECT_TRUE(model->Finalize());
}

// The chain of a model whose selection fails every firing refuses, so the
// model fires itself and fails as before.
template <typename Model, typename Configure>
void ExpectChainRefused(Configure configure) {
    auto model = std::make_unique<Model>();
    configure(*model);
    QuorvelZenth::PortElement in(model->inputPort);
    QuorvelZenth::PortElement out(model->outputPort);
    ASSERT_TRUE(model->Setup() && model->Initialize());
    std::vector<double> samples = {0.25, -0.5};
    EXPECT_FALSE(QuorvelZenth::SelectedChain(*model).Run(samples.data(), samples.size(),
                                                         QuorvelZenth::PreferredKernels()));
    EXPECT_EQ(samples, (std::vector<double>{0.25, -0.5}));
    EXPECT_TRUE(model->Finalize());
}

}  // namespace QuorvelZenthTest
