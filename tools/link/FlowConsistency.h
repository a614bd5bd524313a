#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthLink {

// How far a model's AMI_GetWave output strays from what its AMI_Init, in
// linear mode, predicts for the same input: rms(actual - predicted) /
// rms(predicted) over the samples from `from` on, summed as the blocks of
// the waveform come. 0 for a linear model that AMI_Init describes exactly;
// NaN when there is nothing to compare.
class FlowConsistency {
public:
    explicit FlowConsistency(std::size_t from) : first(from) {}

    // The next `count` samples of the waveform, from sample `start` on.
    void Add(const double* actual, const double* predicted, std::size_t count, std::size_t start);
    double Ratio() const;

private:
    std::size_t first;
    double difference = 0, reference = 0;
};

// A model's own linear response as its AMI_Init shapes a channel: `unit`
// is its AMI_Init output for a unit impulse (1/dt in the first row),
// `shaped` its output for the column `column`. The model scales each
// column by a factor of its own (the output stage's compression at the
// column's pulse peak), so `unit` is rescaled by the least-squares factor
// that makes dt (unit * column) the shaped column: exactly the model's
// factor for that channel when the model is a filter and a factor. NaN
// samples when the unit response gives nothing to fit.
std::vector<double> LinearResponseFor(const std::vector<double>& unit,
                                      const std::vector<double>& column,
                                      const std::vector<double>& shaped, double dt);

// Above this the two flows describe different models.
constexpr double kFlowWarning = 0.10;

}  // namespace QuorvelZenthLink
