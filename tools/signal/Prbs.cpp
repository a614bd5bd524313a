#include "Prbs.h"

#include <stdexcept>
#include <string>

namespace QuorvelZenthSignal {

Prbs::Prbs(int length) : order(length) {
    if (!Supported(order)) {
        throw std::invalid_argument("PRBS-" + std::to_string(order) +
                                    " is not offered: choose 7, 15 or 31");
    }
    tap = order == 7 ? 6 : order == 15 ? 14 : 28;
    mask = static_cast<std::uint32_t>((std::uint64_t{1} << order) - 1);
    state = mask;
}

std::vector<int> PrbsBits(std::size_t count, int order) {
    Prbs prbs(order);
    std::vector<int> bits(count);
    for (int& bit : bits) bit = prbs.Next();
    return bits;
}

std::vector<double> PrbsWave(std::size_t samplesPerBit, std::size_t count, int order) {
    std::vector<double> wave;
    wave.reserve(samplesPerBit * count);
    Prbs prbs(order);
    for (std::size_t b = 0; b < count; ++b)
        wave.insert(wave.end(), samplesPerBit, prbs.Next() ? 0.5 : -0.5);
    return wave;
}

}  // namespace QuorvelZenthSignal
