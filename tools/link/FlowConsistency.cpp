/*
 * Measures how far one waveform strays from a predicted one, summing squared errors and squared
 * predictions as blocks arrive, and fits a model's unit response to its shaped column. Ratio turns
 * the two sums into an rms ratio once every block has been added.
 */
#include "FlowConsistency.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "StreamingConvolver.h"

namespace QuorvelZenthLink {

void FlowConsistency::Add(const double* actual, const double* predicted, std::size_t count,
                          std::size_t start) {
    // Samples before `first` are skipped; with first 100 and start 64, the loop begins at i = 36,
    // which is sample 100.
    for (std::size_t i = start < first ? first - start : 0; i < count; ++i) {
        difference += (actual[i] - predicted[i]) * (actual[i] - predicted[i]);
        reference += predicted[i] * predicted[i];
    }
}

double FlowConsistency::Ratio() const {
    // Returns NaN when the reference power is zero or NaN, which means no prediction was summed.
    if (!(reference > 0)) return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(difference / reference);
}

std::vector<double> LinearResponseFor(const std::vector<double>& unit,
                                      const std::vector<double>& column,
                                      const std::vector<double>& shaped, double dt) {
    // Only the rows that all three vectors share are used.
    const std::size_t rows = std::min({unit.size(), column.size(), shaped.size()});
    std::vector<double> predicted(column.begin(), column.begin() + static_cast<long>(rows));
    if (rows > 0) {
        // The copy of the column is filtered in place with `unit` as its response, so predicted
        // becomes the unscaled response to the column.
        QuorvelZenthSignal::StreamingConvolver filter(unit.data(), rows, dt, rows);
        filter.Process(predicted.data(), rows);
    }
    double cross = 0, power = 0;
    for (std::size_t n = 0; n < rows; ++n) {
        cross += shaped[n] * predicted[n];
        power += predicted[n] * predicted[n];
    }
    // cross/power is the factor that minimizes |shaped - factor·predicted|²; with predicted [1, 2]
    // and shaped [2, 4] it is 10/5 = 2.
    const double factor = power > 0 ? cross / power : std::numeric_limits<double>::quiet_NaN();
    std::vector<double> response(unit.begin(), unit.begin() + static_cast<long>(rows));
    for (double& sample : response) sample *= factor;
    return response;
}

}  // namespace QuorvelZenthLink
