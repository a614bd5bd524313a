/*
 * Computes the trigonometric blocks' argument limits during static initialisation from their
 * defining formulas. CotLinearTolerance instead keeps its value in a function-local static.
 */
#include "TrigConstants.h"

#include <cmath>
#include <limits>

namespace QuorvelZenth {

namespace {

using Limits = std::numeric_limits<double>;

// 2^52 / (2 pi) as the stored double.
constexpr double TurnsInMantissa = 716770142402832.4;
constexpr double TwoToThe52 = 4503599627370496.0;

}  // namespace

// Keeps a whole number of turns: floor(716770142402832.4) / 12 gives 59730845200236, which is then
// multiplied by 2 pi.
const double TrigArgumentLimit =
    std::floor(std::floor(TurnsInMantissa) / 12.0) * 2.0 * MathConstants::PI;
// Summing the two logs avoids forming 2 x max, which would overflow to infinity.
const double HyperbolicArgumentLimit = std::log(2.0) + std::log(Limits::max());
const double LargeArgument = std::sqrt(std::floor(TwoToThe52));
const double LnMinDouble = std::log(Limits::min());
const double PiEpsilon = MathConstants::PI * Limits::epsilon();

double CotLinearTolerance() {
    static const double tolerance = std::sqrt(2.0 * Limits::epsilon());
    return tolerance;
}

}  // namespace QuorvelZenth
