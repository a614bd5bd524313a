#include "DeEmphasisFamily.h"

#include <algorithm>

#include "AnchoredResponse.h"
#include "DeEmphasisDesign.h"

// Every level is drawn through its known 16-ps samples, its peak, its
// trough and its last value, and crosses zero halfway between the time of
// its largest running area and the next value, so that the running area
// peaks there. The onset (0 to 16 ps) rises as a fixed power; the descent
// from 32 to 48 ps is bent to give the main lobe its running area, and the
// recovery from 80 to 112 ps to give the whole row its area. Each bend
// moves only values on its own side of the zero crossing, so the two areas
// are met one after the other.

namespace QuorvelZenth {

namespace {

using namespace DeEmphasisDesign;

constexpr double OnsetExponent = 2.5;
constexpr double AreaPerValue = Step * 1e-3;  // 1/ns x ps

struct Bends {
    double descent;
    double recovery;
};

AnchoredResponse Shape(int level, Bends bends) {
    const Level& target = Levels[level];
    AnchoredResponse shape;
    for (int i = 0; i < SampleCount; ++i) {
        shape.Pin(i * SampleStep, Samples[i][level]);
    }
    shape.Pin(PeakTime, target.peak);
    shape.Pin(target.deepestTime, target.deepest);
    shape.Pin(LastTime, target.last);
    shape.Pin(target.runningAreaTime + Step / 2, 0.0);
    shape.Bend(0, 16, {4, 8, 12}, OnsetExponent);
    shape.Bend(32, 48, {40}, bends.descent);
    shape.Bend(80, 96, {88}, bends.recovery);
    shape.Bend(96, 112, {104}, bends.recovery);
    return shape;
}

double Area(const std::vector<double>& values) { return Sum(values) * AreaPerValue; }

double LargestRunningArea(const std::vector<double>& values) {
    double sum = 0.0;
    double largest = 0.0;
    for (double value : values) {
        sum += value;
        largest = std::max(largest, sum);
    }
    return largest * AreaPerValue;
}

std::vector<double> LevelRow(int level) {
    const Level& target = Levels[level];
    Bends bends{1.0, 1.0};
    bends.descent = SolveMonotone(
        [&](double e) {
            return LargestRunningArea(Shape(level, {e, bends.recovery}).Sample(Step, PointCount));
        },
        0.0, 16.0, target.runningArea);
    bends.recovery = SolveMonotone(
        [&](double e) {
            return Area(Shape(level, {bends.descent, e}).Sample(Step, PointCount));
        },
        0.0, 16.0, target.area);
    return Shape(level, bends).Sample(Step, PointCount);
}

}  // namespace

std::vector<std::vector<double>> MakeDeEmphasisResponse() {
    std::vector<std::vector<double>> rows;
    for (int level = 0; level < LevelCount; ++level) {
        rows.push_back(PerSecond(LevelRow(level)));
    }
    return rows;
}

}  // namespace QuorvelZenth
