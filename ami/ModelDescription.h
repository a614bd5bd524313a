// What the AMI frame needs to know about a full model. Each library gives
// one description: its model classes, names, log file, parameters and the
// limiter curves of its linear-mode shaping.
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "PortableMath.h"
#include "ScalarToScalar.h"

namespace QuorvelZenth {

// The levels a parameter selects among: the value is rounded to the nearest
// integer, halves away from zero, as the model's selection blocks do.
struct LevelRange {
    int lowest;
    int highest;

    constexpr bool Holds(int level) const { return level >= lowest && level <= highest; }
    bool Holds(double value) const { return Holds(TypeConverterRound::Convert(value)); }
};

// How the model kit's .ami file offers a parameter to a simulator.
enum class KitOffer {
    Levels,  // an integer from the parameter's levels
    OnOff,   // the integer 1 or 0
    Fixed,   // the default, passed as it is: not a setting for the user
};

// One AMI parameter: looked up by its dotted path into a double field of
// the model; logged after its label. A level parameter names the levels the
// model can run with. The offer and the summary are what the model kit's
// .ami file tells a simulator and its user.
template <typename Model>
struct AmiParameter {
    const char* name;
    const char* path;
    double Model::*field;
    const char* logLabel;
    std::optional<LevelRange> levels;
    KitOffer offer;
    const char* summary;
};

// f(y) = amplitude x tanh(gain x y): slope 1 at zero, saturating at
// +-amplitude.
struct LimiterCurve {
    double amplitude;
    double gain;

    double operator()(double y) const { return amplitude * Tanh(gain * y); }
};

inline std::string FallbackNotice(const char* model, const char* parameter) {
    return std::string("The IBIS-AMI model, ") + model +
           ", is unable to initialize the parameter " + parameter +
           " from the AMI_Init arguments.  The model will use the default setting. ";
}

// The value is printed as the log prints numbers, six significant digits.
inline std::string LevelRefusalNotice(const char* model, const char* parameter, double value,
                                      const LevelRange& levels) {
    std::ostringstream notice;
    notice << "The IBIS-AMI model, " << model << ", cannot run with " << parameter << " " << value
           << ": it must round to a level from " << levels.lowest << " to " << levels.highest
           << ". ";
    return notice.str();
}

inline std::string FailureNotice(const char* model, const char* operation) {
    return std::string("Error occurred in ") + model + "::" + operation + "(). ";
}

}  // namespace QuorvelZenth
