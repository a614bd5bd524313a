#pragma once

namespace QuorvelZenthBench {

// Heap bytes requested and not yet freed by the whole process, model
// libraries loaded by path included: the program replaces the C library's
// malloc family (as the C library allows) with wrappers that count them.
long long HeapBytesInUse();

}  // namespace QuorvelZenthBench
