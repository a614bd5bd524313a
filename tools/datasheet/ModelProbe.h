#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AmiLibrary.h"
#include "ExampleSignals.h"

namespace QuorvelZenthDatasheet {

// One model library driven the way a simulator drives it, at one sample
// interval and bit time: each call is a fresh instance from AMI_Init to
// AMI_Close. A refused AMI_Init or AMI_GetWave throws std::runtime_error
// with the model's message, so no page is made from a failed run.
class ModelProbe {
public:
    ModelProbe(const std::string& libraryPath, double sampleInterval, double bitTime);

    // The first column AMI_Init returns for `impulse` (one column).
    std::vector<double> Impulse(const std::vector<double>& impulse, const std::string& parameters);
    // `wave` through AMI_GetWave, after AMI_Init on `impulse`.
    std::vector<double> Wave(const std::vector<double>& impulse, std::vector<double> wave,
                             const std::string& parameters);

    double sampleInterval() const { return dt; }
    std::size_t samplesPerBit() const;

private:
    QuorvelZenthSignal::ImpulseMatrix Column(const std::vector<double>& impulse) const;

    QuorvelZenthHost::AmiLibrary library;
    double dt;
    double bit;
};

}  // namespace QuorvelZenthDatasheet
