#include "EqualizerFamily.h"

#include "AnchoredResponse.h"
#include "EqualizerDesign.h"

// Levels 0, 8 and 15 of each set are drawn through their known samples,
// peak and trough; their rise from 0 to 64 ps is bent to give the row its
// area. Every other level blends the two drawn levels around it, each
// normalised to its peak and shifted so that its peak falls on the level's
// peak time; the blend weight gives the level its area-to-peak ratio, and
// scaling by the level's peak gives both its peak and its area.

namespace QuorvelZenth {

namespace {

using namespace EqualizerDesign;

constexpr double AreaPerValue = Step * 1e-3;  // 1/ns x ps

// The drawn curves reach past both ends of the table, from rest 64 ps before
// it to a tail value 8 ps after it, so that a blended level may move them
// later by up to 64 ps and earlier by 8 ps.
constexpr int LeadIn = -SampleStep;
constexpr int LeadOut = SampleCount * SampleStep;

// The tail decays geometrically as its last two samples do; where they
// change sign or grow, it halves towards zero instead.
double TailBeyondSamples(const DrawnLevel& drawn) {
    const double before = drawn.samples[SampleCount - 2];
    const double last = drawn.samples[SampleCount - 1];
    const bool decaying = before * last > 0.0 && last * last < before * before;
    return last * (decaying ? last / before : 0.5);
}

AnchoredResponse DrawnShape(const DrawnLevel& drawn, const Level& level, double riseExponent) {
    AnchoredResponse shape;
    shape.Pin(LeadIn, 0.0);
    for (int i = 0; i < SampleCount; ++i) {
        shape.Pin(i * SampleStep, drawn.samples[i]);
    }
    shape.Pin(LeadOut, TailBeyondSamples(drawn));
    shape.Pin(level.peakTime, level.peak);
    shape.Pin(drawn.deepestTime, drawn.deepest);
    shape.Bend(0, SampleStep, {16, 32, 48}, riseExponent);
    return shape;
}

MonotoneCubic DrawnCurve(const DrawnLevel& drawn, const Level& level) {
    const double exponent = SolveMonotone(
        [&](double e) {
            return Sum(DrawnShape(drawn, level, e).Sample(Step, PointCount)) * AreaPerValue;
        },
        1.0, 16.0, level.area);
    return DrawnShape(drawn, level, exponent).Curve();
}

// The curve's values at the table's times, moved later by `delay` ps and
// divided by `scale`.
std::vector<double> Sampled(const MonotoneCubic& curve, int delay, double scale) {
    std::vector<double> values;
    for (int k = 0; k < PointCount; ++k) {
        values.push_back(curve(k * Step - delay) / scale);
    }
    return values;
}

std::vector<double> Blended(const Level& level, const std::vector<double>& lower,
                            const std::vector<double>& upper) {
    const double lowerArea = Sum(lower) * AreaPerValue;
    const double upperArea = Sum(upper) * AreaPerValue;
    const double weight = (level.area / level.peak - lowerArea) / (upperArea - lowerArea);
    std::vector<double> values;
    for (int k = 0; k < PointCount; ++k) {
        values.push_back(level.peak * ((1.0 - weight) * lower[k] + weight * upper[k]));
    }
    return values;
}

std::vector<double> LevelRow(const Level levels[], const std::vector<MonotoneCubic>& curves,
                             int level) {
    int upper = 0;
    while (DrawnLevels[upper] < level) {
        ++upper;
    }
    if (DrawnLevels[upper] == level) {
        return Sampled(curves[upper], 0, 1.0);
    }
    const Level& target = levels[level];
    const auto normalised = [&](int drawn) {
        const Level& reference = levels[DrawnLevels[drawn]];
        return Sampled(curves[drawn], target.peakTime - reference.peakTime, reference.peak);
    };
    return Blended(target, normalised(upper - 1), normalised(upper));
}

}  // namespace

std::vector<std::vector<double>> MakeEqualizerResponse() {
    std::vector<std::vector<double>> rows;
    for (int set = 0; set < SetCount; ++set) {
        std::vector<MonotoneCubic> curves;
        for (int drawn = 0; drawn < DrawnCount; ++drawn) {
            curves.push_back(DrawnCurve(Drawn[set][drawn], Levels[set][DrawnLevels[drawn]]));
        }
        for (int level = 0; level < LevelCount; ++level) {
            rows.push_back(PerSecond(LevelRow(Levels[set], curves, level)));
        }
    }
    return rows;
}

}  // namespace QuorvelZenth
