/*
 * Both output stages forward to the shared templates, and Setup configures again from Limit before
 * the blocks are set up.
 */
#include "OutputStage.h"

namespace QuorvelZenth {

void LimiterStage::Configure() { ConfigureOutputStage(*this); }
bool LimiterStage::Setup() { return SetupOutputStage(*this); }

void LinearLimiterStage::Configure() { ConfigureOutputStage(*this); }
bool LinearLimiterStage::Setup() { return SetupOutputStage(*this); }

}  // namespace QuorvelZenth
