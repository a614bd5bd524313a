#pragma once

#include "DFModel.h"

namespace QuorvelZenth {

// Composite phases: every block is called, even after a false, and the
// result is the AND.
template <typename Blocks>
bool SetupAll(const Blocks& blocks) {
    bool ok = true;
    for (DFModel* block : blocks) ok &= block->Setup();
    return ok;
}

template <typename Blocks>
bool InitializeAll(const Blocks& blocks) {
    bool ok = true;
    for (DFModel* block : blocks) ok &= block->Initialize();
    return ok;
}

template <typename Blocks>
bool FinalizeAll(const Blocks& blocks) {
    bool ok = true;
    for (DFModel* block : blocks) ok &= block->Finalize();
    return ok;
}

}  // namespace QuorvelZenth
