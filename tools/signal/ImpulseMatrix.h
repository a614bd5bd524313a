#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthSignal {

// Impulse matrix stored column after column, as AMI_Init takes it.
struct ImpulseMatrix {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<double> values;

    double* column(std::size_t c) { return values.data() + c * rows; }
    const double* column(std::size_t c) const { return values.data() + c * rows; }
};

struct ColumnSummary {
    double peak = 0;
    std::size_t peakIndex = 0;
    double area = 0;  // sum x dt: the column's DC gain
};

// The largest sample by magnitude (the first of equals) and the area.
ColumnSummary Summarize(const double* column, std::size_t rows, double dt);

}  // namespace QuorvelZenthSignal
