// The AMI frame of one full model (QZ_DESCRIPTION from QZ_DESCRIPTION_HEADER)
// with the block engine of every instruction set here, against the same
// frame firing the models sample by sample: the impulse matrix of the
// linear-mode shaping, the debug log and the message to the byte, and the
// waveform and results of AMI_GetWave.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AmiFrame.h"
#include "BlockKernels.h"
#include "Engine.h"
#include "InstructionSets.h"
#include "ModelHarness.h"
#include "SameSamples.h"
#include "ScratchDirectory.h"
#include QZ_DESCRIPTION_HEADER

using namespace QuorvelZenth;
using namespace QuorvelZenthTest;

namespace {

using Description = QZ_DESCRIPTION;

const double dt = 1.953125e-12;
const double bitTime = 1.25e-10;
// The 32-bit build runs under an emulator: one shorter column there.
#if defined(__x86_64__)
const long rows = 700;
const long aggressors = 1;
#else
const long rows = 260;
const long aggressors = 0;
#endif

// Parameter strings for every level combination the model runs with.
std::vector<std::string> EveryLevel() {
    std::vector<std::string> strings;
#if defined(QZ_RECEIVER)
    for (int limit = 0; limit <= 1; ++limit) {
        for (int level = 0; level <= 15; ++level) {
            strings.push_back("(Larkspur (EQ_Level " + std::to_string(level) + ") (Limit " +
                              std::to_string(limit) + "))");
        }
    }
#else
    for (const char* gain : {"1", "0", "-1.75"}) {
        for (int vod = 0; vod <= 7; ++vod) {
            for (int de = 0; de <= 7; ++de) {
                strings.push_back("(Foxglove (VOD_Level " + std::to_string(vod) + ") (DE_Level " +
                                  std::to_string(de) + ") (gain_debugonly " + gain + "))");
            }
        }
    }
#endif
    return strings;
}

// Levels the model refuses, and fractional ones that round into range.
const char* const otherLevels[] = {
#if defined(QZ_RECEIVER)
    "(Larkspur (EQ_Level 16))",
    "(Larkspur (Limit 1.5))",
    "(Larkspur (EQ_Level 7.6) (Limit 0.5))",
#else
    "(Foxglove (VOD_Level 8))",
    "(Foxglove (DE_Level -0.5))",
    "(Foxglove (VOD_Level 6.5) (DE_Level 2.5))",
#endif
};

// Everything one engine made of one AMI_Init (and AMI_GetWave calls).
struct Outcome {
    long init = -1;
    std::vector<double> matrix;
    std::string message;
    std::string log;
    std::vector<long> waveResults;
    std::vector<double> wave;
};

class BlockEngineFrame : public InScratchDirectory {
protected:
    // One or two random columns, shaped in linear mode, and
    // with `wave` the waveform through AMI_GetWave in mixed blocks.
    static Outcome Run(const std::string& parameters, const std::vector<double>& wave,
                       Engine engine) {
        Outcome outcome;
        outcome.matrix = TestWave(static_cast<std::size_t>(rows * (aggressors + 1)), 3e9);
        void* memory = nullptr;
        char* message = nullptr;
        outcome.init = AmiInit<Description>(outcome.matrix.data(), rows, aggressors, dt, bitTime,
                                            parameters.c_str(), &memory, &message, engine);
        if (message != nullptr) outcome.message = message;
        std::ifstream in(Description::logFileName);
        std::stringstream text;
        text << in.rdbuf();
        outcome.log = text.str();
        outcome.wave = wave;
        std::size_t start = 0;
        for (std::size_t size : wave.empty() ? std::vector<std::size_t>{} : MixedBlocks()) {
            double clockTimes[1] = {0};
            outcome.waveResults.push_back(AmiGetWave<Description>(
                outcome.wave.data() + start, static_cast<long>(size), clockTimes, memory));
            start += size;
        }
        EXPECT_EQ(AmiClose<Description>(memory), 1);
        return outcome;
    }

    static void ExpectSameOutcome(const std::string& parameters, const std::vector<double>& wave) {
        const Outcome expected = Run(parameters, wave, Engine::PerSample());
        for (InstructionSet set : AllInstructionSets) {
            if (!Runs(set)) continue;
            SCOPED_TRACE(parameters + " with " + NameOf(set));
            const Outcome actual = Run(parameters, wave, Engine::Blocks(KernelsFor(set)));
            EXPECT_EQ(actual.init, expected.init);
            EXPECT_TRUE(SameSamples(expected.matrix, actual.matrix));
            EXPECT_EQ(actual.message, expected.message);
            EXPECT_EQ(actual.log, expected.log);
            EXPECT_EQ(actual.waveResults, expected.waveResults);
            EXPECT_TRUE(SameSamples(expected.wave, actual.wave));
        }
    }
};

TEST_F(BlockEngineFrame, LinearModeShapingOfEveryLevelMatchesTheFiringModels) {
    for (const std::string& parameters : EveryLevel()) ExpectSameOutcome(parameters, {});
}

TEST_F(BlockEngineFrame, WaveformsResultsAndNoticesMatchTheFiringModels) {
    const std::vector<double> wave = TestWave(TotalOf(MixedBlocks()), 1.0);
    for (const char* parameters : otherLevels) ExpectSameOutcome(parameters, wave);
    const std::vector<std::string> levels = EveryLevel();
    ExpectSameOutcome(levels.front(), wave);
    ExpectSameOutcome(levels.back(), WithNonFiniteSamples(wave));
}

}  // namespace
