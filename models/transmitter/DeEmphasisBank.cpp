/*
 * Configures the de-emphasis branches and frees their table copies on destruction.
 */
#include "DeEmphasisBank.h"

#include "DeEmphasisTables.h"
#include "SelectableBank.h"

namespace QuorvelZenth {

DeEmphasisBank::~DeEmphasisBank() { ReleaseTableCopies(*this); }

void DeEmphasisBank::Configure() {
    // Slot j gets level 7 - j, so slot 0 takes DeResponse[7] and slot 7 takes DeResponse[0].
    ConfigureBank(
        *this, DE_Level, [](std::size_t slot) { return DeResponse[LevelOfSlot(slot)]; },
        DeTimeStamps, DePointCount);
}

bool DeEmphasisBank::Setup() {
    Configure();
    return SetupBank(*this);
}

}  // namespace QuorvelZenth
