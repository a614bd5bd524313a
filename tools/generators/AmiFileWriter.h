#pragma once

#include <string>

#include "KitModels.h"

namespace QuorvelZenth {

// The model's .ami parameter file (IBIS 7.1 syntax): its root is the model
// name the library looks its parameters up under, so the string a simulator
// builds from the file reads as "(Larkspur (EQ_Level 8) ...)".
std::string AmiFileText(const KitModel& model, const std::string& version);

}  // namespace QuorvelZenth
