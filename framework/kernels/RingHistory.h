// A filter's history ring as the chain kernels read and leave it: its
// contents oldest first, in a run of doubles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "CircularBuffer.h"

namespace QuorvelZenth {

// A firing writes its input at relative offset capacity - 1 (the slot
// before `position`) and then advances the position, so between firings the
// oldest sample sits in the slot before `position` and the newest two slots
// before it.
inline std::size_t OldestSlot(const CircularBuffer<double>& ring) {
    return ring.position == 0 ? ring.capacity - 1 : ring.position - 1;
}

inline std::size_t NewestSlot(const CircularBuffer<double>& ring) {
    const std::size_t oldest = OldestSlot(ring);
    return oldest == 0 ? ring.capacity - 1 : oldest - 1;
}

// The ring's contents, oldest first.
inline void ReadRing(const CircularBuffer<double>& ring, double* history) {
    const std::size_t oldest = OldestSlot(ring);
    const std::size_t first = ring.capacity - oldest;
    std::memcpy(history, ring.data + oldest, first * sizeof(double));
    std::memcpy(history + first, ring.data, oldest * sizeof(double));
}

// The ring as `count` more firings leave it: the position advanced and
// every slot holding the last sample written to it. `history` holds the
// ring's contents after the firings, oldest first; only the slots the
// firings wrote change, so a short block writes back only its samples.
inline void WriteRing(const double* history, std::size_t count, CircularBuffer<double>& ring) {
    // Short blocks, the usual case, turn the ring less than once: no
    // division then.
    const std::size_t turn = count < ring.capacity ? count : count % ring.capacity;
    ring.position += turn;
    if (ring.position >= ring.capacity) ring.position -= ring.capacity;
    const std::size_t written = std::min(count, ring.capacity);
    const std::size_t skipped = ring.capacity - written;
    std::size_t slot = OldestSlot(ring) + skipped;
    if (slot >= ring.capacity) slot -= ring.capacity;
    const std::size_t first = std::min(written, ring.capacity - slot);
    std::memcpy(ring.data + slot, history + skipped, first * sizeof(double));
    if (written != first) {
        std::memcpy(ring.data, history + skipped + first, (written - first) * sizeof(double));
    }
}

}  // namespace QuorvelZenth
