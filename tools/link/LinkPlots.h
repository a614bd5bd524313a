#pragma once

#include <string>
#include <vector>

#include "Bathtub.h"
#include "StatisticalEye.h"
#include "TimeDomainEye.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::TimeDomainEye;

// The pictures of a link run, drawn by gnuplot from data files and scripts
// written into `work` (kept, so that a picture can be redrawn or restyled:
// each script names its data and its picture relative to `work`).
// `link` names the link in the titles. Each throws std::runtime_error when
// a file cannot be written or gnuplot fails.
class LinkPlots {
public:
    LinkPlots(std::string work, std::string link, double sampleInterval, double ber);

    // The link's pulse response (and the channel's alone) with its cursors at
    // the sampling phase marked.
    void Pulse(const std::string& png, const StatisticalEye& eye,
               const std::vector<double>& channelPulse) const;
    // The error-ratio map of the statistical eye over two bits with the
    // target's contour, and its bathtubs in time and in voltage.
    void Bathtub(const std::string& png, const StatisticalEye& eye,
                 const Bathtubs& bathtubs) const;
    // The time-domain eye as a density picture.
    void Eye(const std::string& png, const TimeDomainEye& eye, const std::string& stimulus) const;

private:
    std::string File(const std::string& name) const;

    std::string work;
    std::string link;
    double dt;
    double ber;
};

}  // namespace QuorvelZenthLink
