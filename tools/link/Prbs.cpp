/*
 * Sets up a PRBS generator of order 7, 15 or 31, rejecting any other order, with its tap and an
 * all-ones start.
 */
#include "Prbs.h"

#include <stdexcept>
#include <string>

namespace QuorvelZenthLink {

Prbs::Prbs(int length) : order(length) {
    if (!Supported(order)) {
        throw std::invalid_argument("PRBS-" + std::to_string(order) +
                                    " is not offered: choose 7, 15 or 31");
    }
    tap = order == 7 ? 6 : order == 15 ? 14 : 28;
    // Shifts in 64 bits; order 7 gives a mask of the low seven bits.
    mask = static_cast<std::uint32_t>((std::uint64_t{1} << order) - 1);
    state = mask;
}

}  // namespace QuorvelZenthLink
