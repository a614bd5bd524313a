#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenth {

// The area a tabulated response has gathered from its first time stamp up to
// a time t, from the same interpolation that samples it: an impulse
// response's running integral over the piecewise cubic through four
// neighbouring points, or a step response's own value on the piecewise
// parabola through three. Both are continuous and pass through every
// tabulated point, so the area between two times is the difference of their
// values, and cells that tile the time axis add up to the whole response.
//
// The stamps must start at 0 and ascend, with at least four of them; times
// are clipped to [0, last stamp] and must not decrease from one call to the
// next (one forward cursor walks the stamps).
class ResponseArea {
public:
    ResponseArea(const double* stamps, const double* values, std::size_t count, bool step);

    double UpTo(double t);

private:
    double ImpulseAreaWithin(std::size_t piece, double t) const;
    double StepValueWithin(std::size_t piece, double t) const;

    const double* timeStamps;
    const double* responseValues;
    std::size_t pointCount;
    bool stepResponse;
    std::size_t cursor = 0;      // timeStamps[cursor] <= t < timeStamps[cursor + 1]
    std::vector<double> before;  // impulse: the area up to each stamp
};

}  // namespace QuorvelZenth
