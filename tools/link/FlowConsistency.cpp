#include "FlowConsistency.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelZenthLink {

double RelativeRmsDifference(const std::vector<double>& actual,
                             const std::vector<double>& predicted, std::size_t from) {
    double difference = 0, reference = 0;
    const std::size_t count = std::min(actual.size(), predicted.size());
    for (std::size_t n = from; n < count; ++n) {
        difference += (actual[n] - predicted[n]) * (actual[n] - predicted[n]);
        reference += predicted[n] * predicted[n];
    }
    if (!(reference > 0)) return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(difference / reference);
}

}  // namespace QuorvelZenthLink
