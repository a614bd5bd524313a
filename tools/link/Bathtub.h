#pragma once

#include <string>
#include <vector>

#include "StatisticalEye.h"

namespace QuorvelZenthLink {

// Below this the error ratios are not resolved: the parts of the noise and
// jitter distributions left out are of its order or smaller.
constexpr double kBerFloor = 1e-20;

struct BathtubPoint {
    double x = 0;  // s from cursor 0, or V
    BerBounds ber;
    bool BelowFloor() const { return ber.atMost < kBerFloor; }
};

// The statistical eye's bathtubs: in time over two bits at threshold 0 (one
// point per sample; the error ratio is linear between them), and in voltage
// at the sampling phase over the whole reach.
struct Bathtubs {
    std::vector<BathtubPoint> time, voltage;
};

Bathtubs MakeBathtubs(const StatisticalEye& eye, double sampleInterval);

// bathtub.csv: curve,x,ber_at_most,ber_at_least,below_floor; curve is
// `time` (x in s) or `voltage` (x in V).
void WriteBathtubCsv(const std::string& path, const Bathtubs& bathtubs);

// pulse.csv: time_s,channel_v,link_v and xtalk1_v, xtalk2_v ... (each
// aggressor's crosstalk pulse response through the link) over the longest
// pulse (0 past the end of a shorter one).
void WritePulseCsv(const std::string& path, const std::vector<double>& channel,
                   const std::vector<double>& link, double sampleInterval,
                   const std::vector<std::vector<double>>& crosstalk = {});

}  // namespace QuorvelZenthLink
