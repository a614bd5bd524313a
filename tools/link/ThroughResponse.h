#pragma once

#include <complex>
#include <string>
#include <vector>

#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// Which ports of a multi-port form the two lines of a differential pair: the
// positive line runs from port nearPositive to farPositive, the negative one
// from nearNegative to farNegative. Written "1-3,2-4" (the default: ports 1
// and 2 at the near end) or "1-2,3-4" (ports 1 and 3 at the near end); the
// near end is where the pair is driven.
struct PortOrder {
    int nearPositive = 1, farPositive = 3;
    int nearNegative = 2, farNegative = 4;

    // Four different ports from 1 to largestTouchstonePorts; throws
    // InputError naming `option` ("--lines", "--aggressor-lines").
    static PortOrder Parse(const std::string& text, const std::string& option = "--lines");
    std::string Text() const;
    int LargestPort() const;
    bool Uses(int port) const;
};

// The differential-mode transfer of mixed-mode conversion from the pair
// driven at ports (ap, an) to the pair received at (cp, cn):
//   Sdd = (S_cp,ap - S_cp,an - S_cn,ap + S_cn,an) / 2.
std::vector<std::complex<double>> DifferentialTransfer(const TouchstoneData& data, int ap, int an,
                                                       int cp, int cn);

// The channel's through response at each frequency of the file: S21 of a
// 2-port; of a larger one the differential transfer from the pair's near
// ports to its far ports (Sdd21).
std::vector<std::complex<double>> ThroughResponse(const TouchstoneData& data,
                                                  const PortOrder& order);

// The crosstalk response of an aggressor pair on the victim: the
// differential transfer from the aggressor's near (driven) ports to the
// victim's far ports.
std::vector<std::complex<double>> CrosstalkResponse(const TouchstoneData& data,
                                                    const PortOrder& aggressor,
                                                    const PortOrder& victim);

}  // namespace QuorvelZenthLink
