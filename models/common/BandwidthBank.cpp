/*
 * Fills the bandwidth bank's branches from the shared table and sets up its blocks. The destructor
 * frees the copies still held by the filters.
 */
#include "BandwidthBank.h"

#include "BandwidthTables.h"
#include "SelectableBank.h"

namespace QuorvelZenth {

BandwidthBank::~BandwidthBank() { ReleaseTableCopies(*this); }

void BandwidthBank::Configure() {
    const BandwidthTable& table = BandwidthTables();
    ConfigureBank(
        *this, BandwidthLevel, [&](std::size_t level) { return table.response[level].data(); },
        table.timeStamps.data(), BandwidthPointCount);
}

bool BandwidthBank::Setup() {
    // Runs on every Setup, so earlier table copies are replaced before the blocks are set up.
    Configure();
    return SetupBank(*this);
}

}  // namespace QuorvelZenth
