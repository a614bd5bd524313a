#pragma once

#include <string>
#include <vector>

#include "KitModels.h"

namespace QuorvelZenth {

// The kit's name for its .ibs file.
constexpr const char* kitIbisFileName = "quorvel_zenth.ibs";

// The kit's .ibs file (IBIS 7.1): one component with the transmitter and the
// receiver as differential pins; each side's models behind a
// [Model Selector], the full model first; each model with nominal analog
// data and an [Algorithmic Model] naming, for every platform and width its
// library exists in, the library and the model's .ami file, both beside the
// .ibs file.
std::string IbisFileText(const std::vector<KitModel>& models, const std::string& version);

}  // namespace QuorvelZenth
