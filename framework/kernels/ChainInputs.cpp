/*
 * Keeps each stage's recent inputs in a linear, aligned run so short blocks filter in place, plus
 * lane-shifted copies when the kernels read them. Attach runs before the kernel: it reallocates
 * when the stages' shape changes, slides the histories back when the room is spent, and rereads
 * the rings unless they are as Advance left them. Advance runs after the kernel: it writes the
 * block into the rings and moves every history forward.
 */
#include "ChainInputs.h"

#include <cstring>
#include <new>

#include "RingHistory.h"

namespace QuorvelZenth {

namespace {

constexpr std::size_t LineDoubles = VectorAlignment / sizeof(double);

// Rounds up to whole 64-byte lines, so each run and copy starts aligned; for example, 1027 doubles
// become 1032.
std::size_t WholeLines(std::size_t doubles) {
    return (doubles + LineDoubles - 1) / LineDoubles * LineDoubles;
}

}  // namespace

void ChainInputs::Forget() { fresh = false; }

void ChainInputs::Release() {
    memory.reset();
    stageCount = 0;
    offset = 0;
    fresh = false;
    copies = {};
    copyLanes = 0;
    copiesFresh = false;
}

bool ChainInputs::Allocate(const FilterStage* stages, std::size_t count,
                           const BlockKernels& kernels) {
    Release();
    if (count > MaxStages) return false;
    // Copies are kept only for kernels that have a segment; lanes of 0 then sizes one run per
    // stage.
    const std::size_t lanes = kernels.segment != 0 ? kernels.lanes : 0;
    std::size_t doubles = AlignmentSlack;
    for (std::size_t i = 0; i < count; ++i) {
        doubles += WholeLines(stages[i].historyLength + Room) * (lanes != 0 ? lanes : 1);
    }
    memory.reset(new (std::nothrow) double[doubles]);
    if (memory == nullptr) return false;
    double* run = AlignForVectors(memory.get());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t stride = WholeLines(stages[i].historyLength + Room);
        runs[i] = run;
        lengths[i] = stages[i].historyLength;
        run += stride;
        if (lanes != 0) {
            copies.copies[i] = run;
            copies.strides[i] = stride;
            run += (lanes - 1) * stride;
        }
    }
    copyLanes = lanes;
    stageCount = count;
    return true;
}

void ChainInputs::CopyHistories() {
    for (std::size_t i = 0; i < stageCount; ++i) {
        for (std::size_t r = 1; r < copyLanes; ++r) {
            double* copy = copies.copies[i] + (r - 1) * copies.strides[i];
            // Copy r holds run index j + r at j, so the first r run slots have no place in it; for
            // example, offset 0 and r 3 copy run[3..] to copy[0..].
            const std::size_t from = offset > r ? offset : r;
            const std::size_t end = offset + lengths[i];
            if (end > from) {
                std::memcpy(copy + (from - r), runs[i] + from, (end - from) * sizeof(double));
            }
        }
    }
    copiesFresh = true;
}

bool ChainInputs::Attach(FIR<double, 0>* const* filters, FilterStage* stages, std::size_t count,
                         std::size_t samples, const BlockKernels& kernels,
                         const KeptCopies*& kept) {
    if (samples > Room) return false;
    bool allocated = memory != nullptr && stageCount == count;
    for (std::size_t i = 0; allocated && i < count; ++i) {
        allocated = lengths[i] == stages[i].historyLength;
    }
    if (!allocated && !Allocate(stages, count, kernels)) return false;
    // When the room after the history cannot take the block, the histories slide back to the run
    // start, and the copies must be rebuilt for the new offset.
    if (offset + samples > Room) {
        for (std::size_t i = 0; i < count; ++i) {
            std::memmove(runs[i], HistoryOf(i), lengths[i] * sizeof(double));
        }
        offset = 0;
        copiesFresh = false;
    }
    // The filters fire together: a ring that moved or took another newest
    // input means every ring may have turned, some of them whole turns.
    bool untouched = allocated && fresh;
    for (std::size_t i = 0; untouched && i < count; ++i) {
        const CircularBuffer<double>& ring = filters[i]->history;
        double* const history = HistoryOf(i);
        // The kept history is trusted only if the ring is the same buffer with the same capacity
        // and position, and its newest value matches bit for bit.
        untouched = ring.data == rings[i] && ring.capacity == lengths[i] &&
                    ring.position == positions[i] &&
                    std::memcmp(ring.data + NewestSlot(ring), history + lengths[i] - 1,
                                sizeof(double)) == 0;
        stages[i].history = history;
    }
    if (!untouched) {
        for (std::size_t i = 0; i < count; ++i) {
            ReadRing(filters[i]->history, HistoryOf(i));
            stages[i].history = HistoryOf(i);
        }
        copiesFresh = false;
    }
    kept = nullptr;
    // Blocks shorter than a segment read their inputs in place: latency
    // bound, they would only pay for adding to the copies.
    if (copyLanes != 0 && samples >= kernels.segment && kernels.lanes == copyLanes) {
        if (!copiesFresh) CopyHistories();
        copies.offset = offset;
        kept = &copies;
    }
    return true;
}

void ChainInputs::Advance(FIR<double, 0>* const* filters, std::size_t count, std::size_t samples,
                          bool withCopies) {
    for (std::size_t i = 0; i < count; ++i) {
        CircularBuffer<double>& ring = filters[i]->history;
        // After the block, the last lengths[i] inputs of history plus block start `samples`
        // further on, which is where offset moves next.
        WriteRing(HistoryOf(i) + samples, samples, ring);
        rings[i] = ring.data;
        positions[i] = ring.position;
    }
    offset += samples;
    fresh = true;
    // A block run without the copies left them behind the run, so they are rebuilt before their
    // next use.
    if (!withCopies) copiesFresh = false;
}

}  // namespace QuorvelZenth
