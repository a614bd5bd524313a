#pragma once

#include <cstdint>

#include "Export.h"
#include "FIR.h"

namespace QuorvelZenth {

// An FIR filter whose taps Setup derives from a response tabulated at
// arbitrary ascending time stamps, one tap every 1 / SampleRate. After Setup
// the block filters as its base does. TapRule says how a tap is taken:
//  - SampledTaps (the default): an impulse response is resampled at the tap's
//    time with a four-point cubic spline, a step response differentiated
//    there through a three-point parabola, and the value is scaled by the
//    tap spacing;
//  - CellAreaTaps: the tap is the response's area over the tap's own cell,
//    from half a spacing before its time to half a spacing after, clipped to
//    the tabulated span, the last cell reaching the span's end (ResponseArea.h). The taps then add up to the
//    response's integral at every sample rate, and a response that jumps at
//    its start is weighed by the half cell it fills; sampled taps give such
//    a jump a whole cell, a gain error of the order of the spacing.
//
// Setup rewrites ResponseTimeStamps in place so that they start at 0. The
// block owns the taps it computes: a later Setup replaces them and the
// destructor frees them; Finalize leaves them.
class QZ_EXPORT TimeResponseFIR : public FIR<double, 0> {
public:
    static constexpr std::int32_t ImpulseResponse = 0;
    static constexpr std::int32_t StepResponse = 1;
    static constexpr std::int32_t SampledTaps = 0;
    static constexpr std::int32_t CellAreaTaps = 1;
    // Guards against a response duration or sample rate that would ask for
    // an absurd amount of memory; real responses need a few thousand taps.
    static constexpr std::int32_t MaxTapCount = 262144;

    double* Response = nullptr;            // owned by the owner
    double* ResponseTimeStamps = nullptr;  // owned by the owner, shifted by Setup
    std::int32_t ResponseCount = 0;
    std::int32_t TimeStampCount = 0;
    std::int32_t ResponseType = StepResponse;
    double SampleRate = 1.0e12;  // taps per time unit of the stamps
    std::int32_t TapRule = SampledTaps;

    TimeResponseFIR();
    // A copy owns a copy of the computed taps.
    TimeResponseFIR(const TimeResponseFIR& other);
    TimeResponseFIR& operator=(const TimeResponseFIR& other);
    ~TimeResponseFIR() override;

    bool Setup() override;

private:
    // Slope at t of the parabola through (x[i], y[i]), i = 0, 1, 2.
    double AnalyticalDifferntiation(double t, const double* x, const double* y) const;

    bool CheckResponse();
    bool ShiftTimeStamps();
    void SampleTaps(double* taps, std::int32_t tapCount) const;
    void TakeCellAreas(double* taps, std::int32_t tapCount) const;

    double* ownedTaps = nullptr;
    std::int32_t ownedTapCount = 0;
};

}  // namespace QuorvelZenth
