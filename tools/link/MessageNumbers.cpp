/*
 * Formats numbers for messages with snprintf into fixed buffers, each function choosing its unit
 * or precision from the size of the value.
 */
#include "MessageNumbers.h"

#include <cmath>
#include <cstdio>

namespace QuorvelZenthLink::MessageNumbers {

std::string Decibels(double magnitude) {
    // Zero, negative and NaN magnitudes all fail this test and read as -inf dB.
    if (!(magnitude > 0)) return "-inf dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20 * std::log10(magnitude));
    return text;
}

std::string Hertz(double value, int digits) {
    char text[48];
    // %.*g drops trailing zeros: 2.5e9 with 4 digits prints 2.5 GHz.
    if (value >= 1e9) {
        std::snprintf(text, sizeof text, "%.*g GHz", digits, value * 1e-9);
    } else if (value >= 1e6) {
        std::snprintf(text, sizeof text, "%.*g MHz", digits, value * 1e-6);
    } else {
        std::snprintf(text, sizeof text, "%.*g Hz", digits, value);
    }
    return text;
}

std::string Percent(double fraction) {
    const double percent = 100 * fraction;
    char text[48];
    // Fewer decimals as the percentage grows; %% prints the percent sign.
    if (percent < 1) {
        std::snprintf(text, sizeof text, "%.2f %%", percent);
    } else if (percent < 10) {
        std::snprintf(text, sizeof text, "%.1f %%", percent);
    } else {
        std::snprintf(text, sizeof text, "%.0f %%", percent);
    }
    return text;
}

std::string Duration(std::size_t samples, double dt) {
    const double seconds = static_cast<double>(samples) * dt;
    char text[48];
    // Below a microsecond the duration is shown in ns: 410 samples of 50 ps print 20.5 ns.
    if (seconds >= 1e-6) {
        std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
    }
    return text;
}

std::string Gain(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace QuorvelZenthLink::MessageNumbers
