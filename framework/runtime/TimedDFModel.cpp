/*
 * Keeps a per-instance firing count that starts at zero and grows by one per Advance. The latency
 * and characterisation hooks only return NotImplemented.
 */
#include "TimedDFModel.h"

namespace QuorvelZenth {

TimedDFModel::TimedDFModel() : sampleCount(0) {}
// A copy carries the source's count.
TimedDFModel::TimedDFModel(const TimedDFModel&) = default;
TimedDFModel& TimedDFModel::operator=(const TimedDFModel&) = default;
TimedDFModel::~TimedDFModel() = default;

std::int32_t TimedDFModel::CalculateLatency() { return NotImplemented; }
std::int32_t TimedDFModel::PropagateCharacterizationFrequency() { return NotImplemented; }

void TimedDFModel::Advance() { ++sampleCount; }
std::uint64_t TimedDFModel::GetCount() const { return sampleCount; }

}  // namespace QuorvelZenth
