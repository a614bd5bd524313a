#include "ChainInputs.h"

#include <cstring>
#include <new>

#include "RingHistory.h"

namespace QuorvelZenth {

namespace {

// Room for the aligned copies of every stage, for `kernels`; 0 where they
// read their inputs in place.
std::size_t CopiesDoubles(const FilterStage* stages, std::size_t stageCount,
                          const BlockKernels& kernels) {
    std::size_t doubles = 0;
    if (kernels.segment == 0) return doubles;
    for (std::size_t i = 0; i < stageCount; ++i) {
        const ShiftedCopies shape =
            ShiftedCopies::Of(stages[i].tapCount, kernels.lanes, kernels.segment);
        if (shape.Doubles(kernels.lanes) > doubles) doubles = shape.Doubles(kernels.lanes);
    }
    return doubles;
}

}  // namespace

void ChainInputs::Forget() { fresh = false; }

void ChainInputs::Release() {
    memory.reset();
    stageCount = 0;
    offset = 0;
    fresh = false;
    copies = nullptr;
    copiesDoubles = 0;
}

bool ChainInputs::Allocate(const FilterStage* stages, std::size_t count,
                           const BlockKernels& kernels) {
    Release();
    if (count > MaxStages) return false;
    std::size_t doubles = AlignmentSlack + CopiesDoubles(stages, count, kernels);
    for (std::size_t i = 0; i < count; ++i) doubles += stages[i].historyLength + Room;
    memory.reset(new (std::nothrow) double[doubles]);
    if (memory == nullptr) return false;
    double* run = memory.get();
    for (std::size_t i = 0; i < count; ++i) {
        runs[i] = run;
        lengths[i] = stages[i].historyLength;
        run += lengths[i] + Room;
    }
    copies = AlignForVectors(run);
    copiesDoubles = CopiesDoubles(stages, count, kernels);
    stageCount = count;
    return true;
}

bool ChainInputs::Attach(FIR<double, 0>* const* filters, FilterStage* stages, std::size_t count,
                         std::size_t samples, const BlockKernels& kernels, double*& copiesOut) {
    if (samples > Room) return false;
    bool kept = memory != nullptr && stageCount == count;
    for (std::size_t i = 0; kept && i < count; ++i) kept = lengths[i] == stages[i].historyLength;
    if (!kept && !Allocate(stages, count, kernels)) return false;
    if (offset + samples > Room) {
        for (std::size_t i = 0; i < count; ++i) {
            std::memmove(runs[i], HistoryOf(i), lengths[i] * sizeof(double));
        }
        offset = 0;
    }
    // The filters fire together: a ring that moved or took another newest
    // input means every ring may have turned, some of them whole turns.
    bool untouched = kept && fresh;
    for (std::size_t i = 0; untouched && i < count; ++i) {
        const CircularBuffer<double>& ring = filters[i]->history;
        untouched = ring.data == rings[i] && ring.capacity == lengths[i] &&
                    ring.position == positions[i] &&
                    std::memcmp(ring.data + NewestSlot(ring), HistoryOf(i) + lengths[i] - 1,
                                sizeof(double)) == 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!untouched) ReadRing(filters[i]->history, HistoryOf(i));
        stages[i].history = HistoryOf(i);
    }
    const bool copiesFit = kernels.segment != 0 && samples >= kernels.segment &&
                           CopiesDoubles(stages, count, kernels) <= copiesDoubles;
    copiesOut = copiesFit ? copies : nullptr;
    return true;
}

void ChainInputs::Advance(FIR<double, 0>* const* filters, std::size_t count, std::size_t samples) {
    for (std::size_t i = 0; i < count; ++i) {
        CircularBuffer<double>& ring = filters[i]->history;
        WriteRing(HistoryOf(i) + samples, samples, ring);
        rings[i] = ring.data;
        positions[i] = ring.position;
    }
    offset += samples;
    fresh = true;
}

}  // namespace QuorvelZenth
