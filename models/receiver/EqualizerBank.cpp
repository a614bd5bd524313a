/*
 * Configures the equaliser bank's branches from one response set and frees the bank's table copies
 * when the bank is destroyed.
 */
#include "EqualizerBank.h"

#include "EqualizerTables.h"
#include "SelectableBank.h"

namespace QuorvelZenth {

EqualizerBank::~EqualizerBank() { ReleaseTableCopies(*this); }

void EqualizerBank::Configure() {
    // ResponseSet indexes the set: 0 for eqBank0, 1 for eqBank1 in both receivers.
    const auto& responses = EqualizerResponse[ResponseSet];
    ConfigureBank(
        *this, EQ_Level, [&](std::size_t level) { return responses[level]; }, EqualizerTimeStamps,
        EqualizerPointCount);
}

bool EqualizerBank::Setup() {
    Configure();
    return SetupBank(*this);
}

}  // namespace QuorvelZenth
