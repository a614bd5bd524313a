#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ChannelSource.h"
#include "JitterNoise.h"
#include "LinkAnalysis.h"
#include "ModelSource.h"
#include "ParallelWorkers.h"
#include "SweepGrid.h"

namespace QuorvelZenthLink {

// Which eyes a sweep computes at every point.
enum class SweepFlow { Statistical, Time, Both };

// Parses "statistical", "time" or "both"; throws InputError.
SweepFlow ParseSweepFlow(const std::string& text);
const char* SweepFlowName(SweepFlow flow);
inline bool HasStatistical(SweepFlow flow) { return flow != SweepFlow::Time; }
inline bool HasTime(SweepFlow flow) { return flow != SweepFlow::Statistical; }

struct SweepSettings {
    // Sample interval, bit time, BER, eye accuracy, jitter and noise, and
    // the time-domain flow's stimulus (PRBS, bits, block), as for `link`.
    LinkSettings link;
    // The statistical eye of each point takes fewer voltage steps than
    // `link`'s before it refines the phases that decide it.
    std::size_t voltageBins = 1024;
    SweepFlow flow = SweepFlow::Statistical;
    WorkerPlan workers;
};

// One channel of a sweep, named as the user gave it.
struct SweepChannel {
    std::string name;
    Channel channel;
};

// The eyes of one point, plain data that worker processes write into
// shared memory. Fields of a flow that did not run stay 0.
struct SweepPoint {
    double height = 0, width = 0, phase = 0, pulsePeak = 0;  // statistical
    double heightBound = 0;  // V: the true height is within [height, height + heightBound]
    double waveHeight = 0, waveWidth = 0, wavePhase = 0;  // time domain
    std::size_t observedBits = 0;
    char notice[200] = {};  // what the models said besides taking defaults
};

// Points [first, last) of a sweep: point p is channel p / grid.points() at
// grid point p % grid.points().
struct PointRange {
    std::size_t first = 0, last = 0;
};

struct SweepOutcome {
    std::vector<SweepPoint> points;  // of the range, in order
    double seconds = 0;
    std::size_t transmitterInits = 0, receiverInits = 0;
};

// The memory RunSweep takes for `range` of `grid` on channels of at most
// `samples` samples over all their columns.
double SweepBytes(const SweepGrid& grid, const PointRange& range, SweepFlow flow,
                  std::size_t samples);

// Every point of `range`. The statistical flow: AMI_Init of the
// transmitter once per channel and transmitter setting on the channel's
// through column, then AMI_Init of the receiver once per point on a copy of
// that result. The time-domain flow: both models set up afresh per point,
// as `link` runs them, a PRBS waveform of settings.link.bits through
// AMI_GetWave, its jitter and noise drawn from a fixed seed. The points are
// spread over the plan's workers; each point's numbers depend on nothing
// but the point. A model that fails AMI_Init or AMI_GetWave stops the sweep
// with a std::runtime_error naming the setting and quoting the model's
// message; a model that takes a swept parameter at its default (it could
// not read the value) stops it with an InputError naming the parameter and
// the value.
SweepOutcome RunSweep(ModelSource& transmitter, ModelSource& receiver,
                      const std::vector<SweepChannel>& channels, const SweepGrid& grid,
                      const PointRange& range, const SweepSettings& settings);

}  // namespace QuorvelZenthLink
