/*
 * Gives both swing stages the shared configuration from SwingBranches.h; Setup configures first,
 * then wires and sets up.
 */
#include "SwingStage.h"

#include "SwingBranches.h"

namespace QuorvelZenth {

void SwingStage::Configure() { ConfigureSwingStage(*this); }
bool SwingStage::Setup() { return SetupSwingStage(*this); }

void LinearSwingStage::Configure() { ConfigureSwingStage(*this); }
bool LinearSwingStage::Setup() { return SetupSwingStage(*this); }

}  // namespace QuorvelZenth
