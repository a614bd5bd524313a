/*
 * Builds the six impulse-response rows and their stamps once, on the first call, into one static
 * table shared by every caller.
 */
#include "BandwidthTables.h"

#include "PortableMath.h"

namespace QuorvelZenth {

namespace {

BandwidthTable MakeBandwidthTable() {
    const double twoPi = 6.283185307179586;
    const double cornerFrequencies[BandwidthLevelCount] = {5e9, 7.5e9, 10e9, 12.5e9, 15e9, 17.5e9};
    BandwidthTable table{};
    for (int k = 0; k < BandwidthPointCount; ++k) table.timeStamps[k] = k * 1e-12;
    for (int level = 0; level < BandwidthLevelCount; ++level) {
        const double w = twoPi * cornerFrequencies[level];
        for (int k = 0; k < BandwidthPointCount; ++k) {
            // For 5 GHz, w = 3.1416e10. The row starts at w and at k = 100 (100 ps) falls to w x
            // exp(-3.1416), about 4.3 % of w.
            table.response[level][k] = w * Exp(-w * table.timeStamps[k]);
        }
    }
    return table;
}

}  // namespace

const BandwidthTable& BandwidthTables() {
    // A function-local static is initialised exactly once, even under concurrent first calls.
    static const BandwidthTable table = MakeBandwidthTable();
    return table;
}

}  // namespace QuorvelZenth
