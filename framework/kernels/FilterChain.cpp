#include "FilterChain.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "RingHistory.h"

namespace QuorvelZenth {

static_assert(FilterChain::MaxFilters <= ChainInputs::MaxStages &&
                  FilterChain::LongBlock <= ChainInputs::Room,
              "the kept inputs take every short block of a chain");

namespace {

// Doubles for one call: from the stack when they fit, else from the heap
// (null when the heap refuses).
class Scratch {
public:
    // Holds the filters of both full models at their usual sample rates.
    static constexpr std::size_t LocalDoubles = 5632;

    double* Reserve(std::size_t count) {
        if (count <= LocalDoubles) return local;
        heap.reset(new (std::nothrow) double[count]);
        return heap.get();
    }

private:
    double local[LocalDoubles];
    std::unique_ptr<double[]> heap;
};

// Shorter chunks than these move or copy their history more often than
// they filter.
constexpr std::size_t MinimumChunk = 64;
constexpr std::size_t MinimumChunkRows = 16;

}  // namespace

void FilterChain::AddFilter(FIR<double, 0>* filter) {
    if (filter == nullptr || filterCount == MaxFilters) {
        refused = true;
        return;
    }
    filters[filterCount++] = filter;
}

void FilterChain::AddStep(ElementwiseStep step) {
    if (filterCount == 0 || stepCounts[filterCount - 1] == MaxSteps) {
        refused = true;
        return;
    }
    steps[filterCount - 1][stepCounts[filterCount - 1]++] = step;
}

void FilterChain::Multiply(double factor) { AddStep({ElementwiseStep::Kind::Multiply, factor}); }

void FilterChain::Tanh() { AddStep({ElementwiseStep::Kind::Tanh, 0.0}); }

namespace {

// Whether the chain's kernels can take `filter`: single-rate, with its taps
// and an initialised history ring.
bool KernelsTake(const FIR<double, 0>& filter) {
    const CircularBuffer<double>& ring = filter.history;
    const bool singleRate =
        filter.Decimation == 1 && filter.Interpolation == 1 && filter.DecimationPhase == 0;
    return singleRate && filter.TapCount >= 1 && filter.Taps != nullptr && ring.data != nullptr &&
           ring.capacity >= static_cast<std::size_t>(filter.TapCount) &&
           ring.position < ring.capacity;
}

}  // namespace

bool FilterChain::Runnable() const {
    if (refused || filterCount == 0) return false;
    for (std::size_t i = 0; i < filterCount; ++i) {
        if (!KernelsTake(*filters[i])) return false;
    }
    return true;
}

std::size_t FilterChain::MultiplyAddsPerSample() const {
    std::size_t taps = 0;
    for (std::size_t i = 0; i < filterCount; ++i) {
        taps += static_cast<std::size_t>(filters[i]->TapCount);
    }
    return taps;
}

bool FilterChain::Run(double* samples, std::size_t count, const BlockKernels& kernels) {
    // Runnable, checked while the stages are read from the filters.
    if (refused || filterCount == 0) return false;
    FilterStage stages[MaxFilters];
    std::size_t historyDoubles = 0;
    for (std::size_t i = 0; i < filterCount; ++i) {
        const FIR<double, 0>& filter = *filters[i];
        if (!KernelsTake(filter)) return false;
        stages[i] = {filter.Taps, static_cast<std::size_t>(filter.TapCount),
                     nullptr,     filter.history.capacity,
                     steps[i],    stepCounts[i]};
        historyDoubles += filter.history.capacity;
    }
    if (count == 0) return true;
    // A long block writes the rings itself (or, where it fails, its caller
    // fires the blocks): the short block after it reads them again.
    if (count >= LongBlock) inputs.Forget();
    return count >= LongBlock ? RunLong(stages, historyDoubles, samples, count, kernels)
                              : RunShort(stages, historyDoubles, samples, count, kernels);
}

bool FilterChain::RunShort(FilterStage* stages, std::size_t historyDoubles, double* samples,
                           std::size_t count, const BlockKernels& kernels) {
    const KeptCopies* kept = nullptr;
    if (inputs.Attach(filters, stages, filterCount, count, kernels, kept)) {
        if (kept != nullptr) {
            kernels.filterKept(stages, filterCount, samples, count, *kept);
        } else {
            kernels.filterChain(stages, filterCount, samples, count, count);
        }
        inputs.Advance(filters, filterCount, count, kept != nullptr);
        return true;
    }

    // Without kept inputs (no memory for them): the rings read into runs of
    // chunks as long as the block, shortened where that keeps a longer
    // filter's work on the stack.
    const auto needed = [&](std::size_t chunk) { return historyDoubles + filterCount * chunk; };
    std::size_t chunk = count;
    while (needed(chunk) > Scratch::LocalDoubles && chunk / 2 >= MinimumChunk) chunk /= 2;

    Scratch scratch;
    double* run = scratch.Reserve(needed(chunk));
    if (run == nullptr) return false;
    for (std::size_t i = 0; i < filterCount; ++i) {
        stages[i].history = run;
        ReadRing(filters[i]->history, run);
        run += stages[i].historyLength + chunk;
    }
    kernels.filterChain(stages, filterCount, samples, count, chunk);
    const std::size_t lastChunk = count - (count - 1) / chunk * chunk;
    for (std::size_t i = 0; i < filterCount; ++i) {
        WriteRing(stages[i].history + lastChunk, count, filters[i]->history);
    }
    return true;
}

bool FilterChain::RunLong(FilterStage* stages, std::size_t historyDoubles, double* samples,
                          std::size_t count, const BlockKernels& kernels) {
    // Chunks as long as ChunkSamples (or the block), shortened where that
    // keeps a longer filter's work on the stack.
    const std::size_t lanes = kernels.lanes;
    std::size_t rows = std::min(ChunkSamples / lanes, (count - 1) / lanes + 1);
    const auto needed = [&](std::size_t chunkRows) {
        return historyDoubles + AlignmentSlack +
               FilterRowsWorkSize(stages, filterCount, lanes, chunkRows);
    };
    std::size_t stackRows = rows;
    while (needed(stackRows) > Scratch::LocalDoubles && stackRows / 2 >= MinimumChunkRows) {
        stackRows /= 2;
    }
    if (needed(stackRows) <= Scratch::LocalDoubles) rows = stackRows;

    Scratch scratch;
    double* const memory = scratch.Reserve(needed(rows));
    if (memory == nullptr) return false;
    double* history = memory;
    for (std::size_t i = 0; i < filterCount; ++i) {
        stages[i].history = history;
        ReadRing(filters[i]->history, history);
        history += stages[i].historyLength;
    }
    kernels.filterRows(stages, filterCount, samples, count, rows, AlignForVectors(history));
    for (std::size_t i = 0; i < filterCount; ++i) {
        WriteRing(stages[i].history, count, filters[i]->history);
    }
    return true;
}

}  // namespace QuorvelZenth
