#pragma once

#include <cstddef>
#include <string>

namespace QuorvelZenthLink {

// The bounds of the numeric options, checked before any work starts (the
// tool's chapter of the documentation lists them).
namespace Limits {

constexpr std::size_t largestRows = std::size_t{1} << 20;  // example channel
constexpr std::size_t largestAggressors = 64;
constexpr double smallestSampleInterval = 1e-15, largestSampleInterval = 1e-9;  // s
constexpr double smallestBitTime = 1e-13, largestBitTime = 1e-6;                // s
constexpr std::size_t largestSamplesPerBit = 4096;
// How far bit time / sample interval may be from a whole number: the
// rounding of an interval given to nine digits.
constexpr double wholeBitTolerance = 1e-8;
constexpr std::size_t largestBits = std::size_t{1} << 24;
constexpr std::size_t largestWaveSamples = std::size_t{1} << 26;  // bits x samples per bit
constexpr std::size_t largestBlock = std::size_t{1} << 20;
constexpr double smallestBer = 1e-300, largestBer = 0.5;
// Beyond these the jitter spans many bits and the kernel grows past use;
// they hold for a kit's reserved parameters as for the options.
constexpr double largestRj = 1e-10;      // s, Gaussian rms
constexpr double largestJitter = 2.5e-10;  // s, Dj and DCD
constexpr double largestNoise = 1;       // V rms at the decision point
constexpr unsigned jobsPerCore = 4;
constexpr std::size_t largestGrid = 100000;  // sweep points, and values of one axis

}  // namespace Limits

// What this process may allocate without risk: half of the smallest of
// the machine's memory, the address space its limit leaves free and the
// data limit it runs under.
std::size_t MemoryBudget();

// The address space one worker thread takes. The C library ends the whole
// process when it cannot give a thread the thread-local data of a loaded
// library, so threads are counted against MemoryBudget() before they start.
std::size_t WorkerThreadBytes();

// The most sweep workers: jobsPerCore per core.
unsigned LargestJobs();

}  // namespace QuorvelZenthLink
