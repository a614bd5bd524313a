#pragma once

#include <cstddef>
#include <vector>

#include "ChannelSource.h"
#include "JitterNoise.h"
#include "ModelSource.h"
#include "ParallelWorkers.h"
#include "SweepGrid.h"

namespace QuorvelZenthLink {

struct SweepSettings {
    double sampleInterval = 0;
    double bitTime = 0;
    double ber = 1e-12;
    std::size_t voltageBins = 1024;
    double accuracy = 50e-6;
    JitterNoise jitterNoise;
    WorkerPlan workers;
};

// The statistical eye of one grid point, plain data that worker processes
// write into shared memory.
struct SweepPoint {
    double height = 0, width = 0, phase = 0, pulsePeak = 0;
    double heightBound = 0;  // V: the true height is within [height, height + heightBound]
    char notice[200] = {};  // what the models said besides taking defaults
};

struct SweepOutcome {
    std::vector<SweepPoint> points;
    std::size_t best = 0;  // largest height, then largest width, then first
    double seconds = 0;
    std::size_t transmitterInits = 0, receiverInits = 0;
};

// The memory RunSweep takes for `grid` on a channel of `samples` samples
// over all its columns.
double SweepBytes(const SweepGrid& grid, std::size_t samples);

// The statistical flow at every grid point: AMI_Init of the transmitter once
// per transmitter setting on the channel's through column, then AMI_Init of
// the receiver once per point on a copy of that result, spread over the
// plan's workers. A model that fails AMI_Init stops the sweep with a
// std::runtime_error naming the setting and quoting the model's message; a
// model that takes a swept parameter at its default (it could not read the
// value) stops it with an InputError naming the parameter and the value.
SweepOutcome RunSweep(ModelSource& transmitter, ModelSource& receiver, const Channel& channel,
                      const SweepGrid& grid, const SweepSettings& settings);

}  // namespace QuorvelZenthLink
