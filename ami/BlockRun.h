// Where the block engine takes over from the per-sample firing.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "Engine.h"
#include "FilterChain.h"

namespace QuorvelZenth {

template <typename Model, typename = void>
struct HasWiring : std::false_type {};
template <typename Model>
struct HasWiring<Model, std::void_t<typename Model::Wiring>> : std::true_type {};

// The chain the block engine runs a set-up model with: derived from the
// model's wiring (SelectedChain, found with the model's own headers) for
// the block engine, none (every run fires sample by sample) otherwise or
// for a model without wiring.
template <typename Model>
FilterChain BlockChain(Model& model, Engine engine) {
    if constexpr (HasWiring<Model>::value) {
        if (engine.InBlocks()) return SelectedChain(model);
    }
    static_cast<void>(model);
    FilterChain none;
    none.Refuse();
    return none;
}

// Runs `count` samples through the chain in blocks; false when the model
// must fire sample by sample instead, nothing changed then.
//
// Callers hand over the chain of a model whose Setup and Initialize
// succeeded. Its selections are fixed from then on and the branches its Mux
// blocks drop are never observed, so computing the selected path alone
// gives the output samples of a firing. It gives the result and messages as
// well: the per-sample path fails or posts a message only where a Mux
// control selects no input (the filters, gains, forks, level sources and
// TrigTanh never fail, and TrigTanh posts nothing), and the chain refuses
// exactly those selections. Everything else fires sample by sample as
// before: a refused selection, a configuration the chain does not take, a
// work buffer that cannot be had, and the per-sample engine.
inline bool RunInBlocks(FilterChain& chain, Engine engine, double* samples, std::size_t count) {
    return engine.InBlocks() && chain.Run(samples, count, engine.Kernels());
}

}  // namespace QuorvelZenth
