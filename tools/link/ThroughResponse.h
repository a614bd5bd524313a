#pragma once

#include <complex>
#include <string>
#include <vector>

#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// Which ports of a 4-port form the two lines of a differential pair: the
// positive line runs from port nearPositive to farPositive, the negative one
// from nearNegative to farNegative. Written "1-3,2-4" (the default: ports 1
// and 2 at the near end) or "1-2,3-4" (ports 1 and 3 at the near end).
struct PortOrder {
    int nearPositive = 1, farPositive = 3;
    int nearNegative = 2, farNegative = 4;

    static PortOrder Parse(const std::string& text);  // throws InputError
    std::string Text() const;
};

// The channel's through response at each frequency of the file: S21 of a
// 2-port; of a 4-port the differential-mode through response of mixed-mode
// conversion, Sdd21 = (S_cp,ap - S_cp,an - S_cn,ap + S_cn,an) / 2 with a the
// near and c the far end, p and n the two lines.
std::vector<std::complex<double>> ThroughResponse(const TouchstoneData& data,
                                                  const PortOrder& order);

}  // namespace QuorvelZenthLink
