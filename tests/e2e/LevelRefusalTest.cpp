// A level the model cannot run with is refused by AMI_Init in both flows: a
// notice naming the parameter, the value and the range, result 0, the
// impulse matrix as it came, and an instance whose every AMI_GetWave fails
// without touching the wave and which closes cleanly.
#include <string>
#include <utility>
#include <vector>

#include "FullModelFixture.h"
#include "Prbs.h"

using namespace QuorvelZenthTest;

namespace {

// Builds the exact notice a refusal must give, using the printed form rather than the value as
// passed, so Larkspur's EQ_Level "1e308" is expected to appear as "1e+308".
std::string RefusalNotice(const LevelRefusal& refusal) {
    return "The IBIS-AMI model, " + profile.name + ", cannot run with " + refusal.parameter + " " +
           refusal.printed + ": it must round to a level from " + refusal.range + ". ";
}

// Each refusal runs in both LTI_mode flows on a fresh matrix, with a copy kept so that any write
// AMI_Init makes to the impulse response is caught.
TEST_F(FullModelLibrary, UnrunnableLevelsAreRefusedInBothFlows) {
    for (const LevelRefusal& refusal : profile.refusals) {
        for (const std::string mode : {"0", "1"}) {
            SCOPED_TRACE(refusal.parameter + " " + refusal.value + ", LTI_mode " + mode);
            std::vector<double> matrix = Channel(96, 1);
            const std::vector<double> original = matrix;
            Init init = Run(
                matrix, 96, 1,
                profile.ParameterString({{refusal.parameter, refusal.value}, {"LTI_mode", mode}}));
            EXPECT_EQ(init.result, 0);
            // The instance must exist even though the result is 0, because it still has to be
            // closed, and GetWave below runs on it.
            ASSERT_NE(init.memory, nullptr);
            EXPECT_EQ(matrix, original);

            // A sub-model that fails on the level still says so, as it always did.
            const bool subModelReports = mode == "1" && refusal.subModelFails;
            std::string expected = RefusalNotice(refusal);
            if (subModelReports) expected += "Error occurred in " + profile.subModel + "::Run(). ";
            EXPECT_EQ(init.Message(), expected);
            const std::string log = Log();
            // The log carries the impulse-response error exactly when the sub-model reported one.
            EXPECT_EQ(
                log.find("Error while computing basic impulse response. \n") != std::string::npos,
                subModelReports);
            EXPECT_EQ(log.find("pulse array created."), std::string::npos);

            std::vector<double> wave = QuorvelZenthSignal::PrbsWave(8, 10);
            const std::vector<double> input = wave;
            // Two calls show the refusal holds on every call: return 0, the wave unchanged, and
            // clock[0] set to -1 from its start value of 7.
            for (int call = 0; call < 2; ++call) {
                double clock[2] = {7, 7};
                EXPECT_EQ(init.GetWave(wave, clock), 0);
                EXPECT_EQ(wave, input);
                EXPECT_EQ(clock[0], -1.0);
            }
            EXPECT_EQ(std::string(init.message), expected) << "the delivered text stays";
            EXPECT_EQ(init.Close(), 1);
        }
    }
}

// Takes, for each parameter that has refusals, the first one listed (the break skips the rest), in
// profile.parameters order. For Larkspur this gives EQ_Level -1, then Limit 7, so two notices in
// that order. The order of the overrides vector does not matter, since ParameterString walks the
// parameters.
TEST_F(FullModelLibrary, EveryUnrunnableLevelGetsItsOwnNoticeInParameterOrder) {
    std::vector<std::pair<std::string, std::string>> overrides = {{"LTI_mode", "0"}};
    std::string expected;
    for (const auto& parameter : profile.parameters) {
        for (const LevelRefusal& refusal : profile.refusals) {
            if (refusal.parameter != parameter.first) continue;
            overrides.emplace_back(refusal.parameter, refusal.value);
            expected += RefusalNotice(refusal);
            break;
        }
    }
    std::vector<double> matrix = Channel(32, 0);
    Init init = Run(matrix, 32, 0, profile.ParameterString(overrides));
    EXPECT_EQ(init.result, 0);
    EXPECT_EQ(init.Message(), expected);
    EXPECT_EQ(init.Close(), 1);
}

// Fractional or slightly out-of-range levels such as Larkspur EQ_Level -0.4 or 15.4 must run in
// both flows with result 1 and no notice.
TEST_F(FullModelLibrary, LevelsThatRoundIntoRangeRunInBothFlows) {
    for (const auto& [parameter, value] : profile.acceptedLevels) {
        for (const std::string mode : {"0", "1"}) {
            SCOPED_TRACE(parameter + " " + value + ", LTI_mode " + mode);
            std::vector<double> matrix = Channel(96, 0);
            Init init = Run(matrix, 96, 0,
                            profile.ParameterString({{parameter, value}, {"LTI_mode", mode}}));
            EXPECT_EQ(init.result, 1);
            EXPECT_EQ(init.message, untouched);
            std::vector<double> wave = QuorvelZenthSignal::PrbsWave(8, 10);
            EXPECT_EQ(init.GetWave(wave), 1);
            EXPECT_EQ(init.Close(), 1);
        }
    }
}

}  // namespace
