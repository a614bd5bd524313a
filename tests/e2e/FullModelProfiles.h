// What the end-to-end tests need to know of each full model library.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QuorvelZenthTest {

// A level the model cannot run with: the value as given, as the notice
// prints it, the accepted range, and whether the linear sub-model, handed
// the value its own way, fails on it too.
struct LevelRefusal {
    std::string parameter, value, printed, range;
    bool subModelFails;
};

struct ModelProfile {
    std::string name;
    std::string subModel;
    std::string logFile;
    // Every parameter in lookup order, with a valid value.
    std::vector<std::pair<std::string, std::string>> parameters;
    // The log tail for those values with LTI_mode 0.
    std::string logTail;
    // Levels the model refuses, and levels that round into range.
    std::vector<LevelRefusal> refusals;
    std::vector<std::pair<std::string, std::string>> acceptedLevels;
    // A setting of the output stage and the limiter curve amplitude x
    // tanh(gain x y) the linear-mode shaping must then apply.
    std::pair<std::string, std::string> stageLevel;
    double curveAmplitude;
    double curveGain;
    // A fractional level, and the levels the linear sub-model and the
    // waveform model act on when given it.
    std::string fractionalParameter;
    std::string fractionalValue, linearValue, waveformValue;

    // "(Name (p v) ...)" with every parameter, some values replaced.
    std::string ParameterString(
        const std::vector<std::pair<std::string, std::string>>& overrides = {}) const {
        std::string text = "(" + name;
        for (const auto& [parameter, value] : parameters) {
            std::string chosen = value;
            for (const auto& [overridden, replacement] : overrides) {
                if (overridden == parameter) chosen = replacement;
            }
            text += " (" + parameter + " " + chosen + ")";
        }
        return text + ")";
    }

    std::string FallbackNotice(const std::string& parameter) const {
        return "The IBIS-AMI model, " + name + ", is unable to initialize the parameter " +
               parameter +
               " from the AMI_Init arguments.  The model will use the default setting. ";
    }
};

inline ModelProfile ProfileOf(const std::string& model) {
    if (model == "Larkspur") {
        return {"Larkspur",
                "Larkspur_lti",
                "rx_init_debug_log.txt",
                {{"EQ_Level", "8"}, {"Limit", "0"}, {"LTI_mode", "1"}},
                " EQ = 8  Limit = 0 LTI mode = 0  \n",
                // The sub-model takes the levels truncated: 15.5 reaches it as 15.
                {{"EQ_Level", "-1", "-1", "0 to 15", true},
                 {"EQ_Level", "16", "16", "0 to 15", true},
                 {"EQ_Level", "15.5", "15.5", "0 to 15", false},
                 {"EQ_Level", "1e308", "1e+308", "0 to 15", true},
                 {"Limit", "7", "7", "0 to 1", true},
                 {"Limit", "1.5", "1.5", "0 to 1", false},
                 {"Limit", "-0.5", "-0.5", "0 to 1", false}},
                {{"EQ_Level", "7.6"}, {"EQ_Level", "-0.4"}, {"EQ_Level", "15.4"}, {"Limit", "1.4"}},
                {"Limit", "1"},
                0.3,
                3.3333333333333335,
                "EQ_Level",
                "7.6",
                "7",
                "8"};
    }
    return {"Foxglove",
            "Foxglove_lin",
            "tx_init_debug_log.txt",
            {{"VOD_Level", "7"}, {"DE_Level", "2"}, {"gain_debugonly", "1"}, {"LTI_mode", "1"}},
            " VOD = 7  DE = 2debug gain = 1 LTI mode = 0  \n",
            {{"VOD_Level", "8", "8", "0 to 7", true},
             {"VOD_Level", "-1", "-1", "0 to 7", true},
             {"VOD_Level", "7.5", "7.5", "0 to 7", true},
             {"DE_Level", "8", "8", "0 to 7", true},
             {"DE_Level", "9", "9", "0 to 7", true},
             {"DE_Level", "-0.5", "-0.5", "0 to 7", true}},
            {{"VOD_Level", "-0.4"},
             {"VOD_Level", "7.4"},
             {"DE_Level", "7.49"},
             {"gain_debugonly", "-3"},
             {"gain_debugonly", "0"}},
            {"VOD_Level", "6"},
            0.752,
            1 / 0.752,
            "DE_Level",
            "2.5",
            "3",
            "3"};
}

}  // namespace QuorvelZenthTest
