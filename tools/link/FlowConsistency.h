#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthLink {

// How far a model's AMI_GetWave output strays from what its AMI_Init
// impulse response predicts for the same input: rms(actual - predicted) /
// rms(predicted) over the samples from `from` on. 0 for a linear model that
// AMI_Init describes exactly; NaN when there is nothing to compare.
double RelativeRmsDifference(const std::vector<double>& actual,
                             const std::vector<double>& predicted, std::size_t from);

// Above this the two flows describe different models.
constexpr double kFlowWarning = 0.10;

}  // namespace QuorvelZenthLink
