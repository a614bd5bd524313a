// Where the block engine takes over from the per-sample firing.
#pragma once

#include <cstddef>

#include "BlockKernels.h"
#include "FilterChain.h"

namespace QuorvelZenth {

// Runs `count` samples through the model's selected path in blocks; false
// when the model must fire sample by sample instead, nothing changed then.
//
// Callers hand over only a model whose Setup and Initialize succeeded. Its
// selections are fixed from then on and the branches its Mux blocks drop
// are never observed, so computing the selected path alone gives the
// output samples of a firing. It gives the result and messages as well: the
// per-sample path fails or posts a message only where a Mux control selects
// no input (the filters, gains, forks, level sources and TrigTanh never
// fail, and TrigTanh posts nothing), and SelectedPath refuses exactly those
// selections. Everything else fires sample by sample as before: a refused
// selection, a configuration the chain does not take, a work buffer that
// cannot be had, and no kernels at all (the reference run of the tests and
// benchmarks).
template <typename Model>
bool RunInBlocks(Model& model, double* samples, std::size_t count, const BlockKernels* kernels) {
    if (kernels == nullptr) return false;
    FilterChain path = SelectedPath(model);
    return path.Run(samples, count, *kernels);
}

// A model without a block engine always fires sample by sample.
template <typename Model>
bool RunInBlocks(Model&, double*, std::size_t, std::nullptr_t) {
    return false;
}

}  // namespace QuorvelZenth
