// What the AMI frame needs to know about a full model. Each library gives
// one description: its model classes, names, log file, parameters and the
// limiter curves of its linear-mode shaping. The frame builds the notices
// from the names (Notices.h).
#pragma once

#include <optional>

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

// f(y) = amplitude x tanh(gain x y), saturating at +-amplitude.
struct LimiterCurve {
    double amplitude;
    double gain;

    // Slope 1 at zero: the gain is 1 / amplitude.
    static LimiterCurve Saturating(double amplitude) { return {amplitude, 1.0 / amplitude}; }

    double operator()(double y) const { return amplitude * Tanh(gain * y); }
};

}  // namespace QuorvelZenth
