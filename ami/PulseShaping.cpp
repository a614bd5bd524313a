/*
 * Scales a filtered impulse column by the limiter's compression. A three-bit pulse is convolved
 * with the column and passed through the limiter curve, and the ratio of the two peaks then scales
 * the column in place. ScaleByPulseCompression drives these steps and logs each result. With the
 * block engine, the convolution and the curve go to the engine's kernels; otherwise ConvolvePulse
 * and the curve object handle one sample at a time.
 */
#include "PulseShaping.h"

#include <algorithm>

#include "LogNumbers.h"

namespace QuorvelZenth {

std::vector<double> MakePulse(std::int32_t samplesPerBit) {
    const auto n = static_cast<std::size_t>(samplesPerBit);
    // For samplesPerBit 2 the pulse is -0.5, -0.5, 0.5, 0.5, -0.5, -0.5: every sample starts low,
    // then the middle third is raised.
    std::vector<double> pulse(3 * n, -0.5);
    std::fill(pulse.begin() + static_cast<std::ptrdiff_t>(n),
              pulse.begin() + static_cast<std::ptrdiff_t>(2 * n), 0.5);
    return pulse;
}

std::vector<double> ConvolvePulse(const std::vector<double>& pulse, const double* column,
                                  std::size_t rows, double dt) {
    const std::size_t length = pulse.size() + rows - 1;
    std::vector<double> response(length);
    for (std::size_t n = 0; n < length; ++n) {
        // Terms exist for 0 <= n - k < pulse length and 0 <= k < rows.
        const std::size_t first = n >= pulse.size() ? n - pulse.size() + 1 : 0;
        // With a 6-sample pulse and 4 rows, n = 7 sums only k = 2 and 3: first skips each k whose
        // pulse index would pass the pulse's end, and last skips each k beyond the column.
        const std::size_t last = std::min(n + 1, rows);
        double sum = 0;
        for (std::size_t k = first; k < last; ++k) sum += pulse[n - k] * column[k];
        response[n] = dt * sum;
    }
    return response;
}

double PeakOf(const std::vector<double>& values) {
    // An empty vector returns this starting value unchanged.
    double peak = -1e12;
    for (double value : values) {
        if (value > peak) peak = value;
    }
    return peak;
}

void WriteValues(std::ostream& log, const double* values, std::size_t count, Engine engine) {
    if (engine.InBlocks()) {
        WriteNumberLines(log, values, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) log << values[i] << "\n";
}

void ScaleByPulseCompression(std::ostream& log, double* column, std::size_t rows,
                             std::int32_t samplesPerBit, double dt, const LimiterCurve& curve,
                             Engine engine) {
    const auto write = [&log, engine](const std::vector<double>& values) {
        WriteValues(log, values.data(), values.size(), engine);
    };
    const std::vector<double> pulse = MakePulse(samplesPerBit);
    log << "pulse array created.\n";

    std::vector<double> response;
    if (engine.InBlocks()) {
        response.resize(pulse.size() + rows - 1);
        engine.Kernels().convolvePulse(pulse.data(), pulse.size(), column, rows, dt,
                                       response.data());
    } else {
        response = ConvolvePulse(pulse, column, rows, dt);
    }
    log << "convolution completed. Lenth of output = " << response.size() << "\n";
    write(response);
    const double peak = PeakOf(response);
    log << "peak of conv = " << peak << "\n";

    std::vector<double> limited(response.size());
    if (engine.InBlocks()) {
        engine.Kernels().limiterCurve(response.data(), response.size(), curve.amplitude, curve.gain,
                                      limited.data());
    } else {
        std::transform(response.begin(), response.end(), limited.begin(), curve);
    }
    log << "nonlinear processing completed. \n";
    write(limited);
    const double limitedPeak = PeakOf(limited);
    log << "peak of conv_nlti = " << limitedPeak << "\n";

    // A zero peak leaves the column unchanged instead of dividing by zero. Only the first rows
    // samples are scaled, not the longer response.
    const double ratio = peak != 0 ? limitedPeak / peak : 1.0;
    for (std::size_t i = 0; i < rows; ++i) column[i] *= ratio;
}

}  // namespace QuorvelZenth
