/*
 * Summarize scans the column once: the strict comparison keeps the first of equal magnitudes as
 * the peak, and the area is the plain sum times dt; zero rows leave every field 0.
 */
#include "ImpulseMatrix.h"

#include <cmath>

namespace QuorvelZenthSignal {

ColumnSummary Summarize(const double* column, std::size_t rows, double dt) {
    ColumnSummary summary;
    double sum = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        if (i == 0 || std::fabs(column[i]) > std::fabs(summary.peak)) {
            summary.peak = column[i];
            summary.peakIndex = i;
        }
        sum += column[i];
    }
    summary.area = sum * dt;
    return summary;
}

}  // namespace QuorvelZenthSignal
