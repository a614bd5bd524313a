#pragma once

namespace QuorvelZenthBench {

// Heap bytes in use by the whole process, model libraries loaded by path
// included: the program replaces the C library's malloc family (as the C
// library allows) with wrappers that count the usable size of every block.
long long HeapBytesInUse();

}  // namespace QuorvelZenthBench
