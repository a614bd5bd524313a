/*
 * Parses and prints the NEAR-FAR,NEAR-FAR port pairing and turns a file's S-matrix into the
 * responses the link uses: S21 of a 2-port, or a differential transfer for larger files.
 * ThroughResponse and CrosstalkResponse both go through DifferentialTransfer and differ only in
 * which pair's far ports receive the signal: the same pair's for the through, the victim's for
 * crosstalk.
 */
#include "ThroughResponse.h"

#include <algorithm>
#include <regex>

#include "InputError.h"

namespace QuorvelZenthLink {

PortOrder PortOrder::Parse(const std::string& text, const std::string& option) {
    // Each port is one or two digits; regex_match needs the whole text to match, so spaces, a sign
    // or a third line fail.
    static const std::regex form("([0-9]{1,2})-([0-9]{1,2}),([0-9]{1,2})-([0-9]{1,2})");
    std::smatch parts;
    PortOrder order;
    bool good = std::regex_match(text, parts, form);
    if (good) {
        int* ports[] = {&order.nearPositive, &order.farPositive, &order.nearNegative,
                        &order.farNegative};
        // The captures fill near+, far+, near-, far- in that order; std::stoi cannot overflow on
        // at most two digits.
        for (int i = 0; i < 4; ++i) *ports[i] = std::stoi(parts[static_cast<std::size_t>(i) + 1]);
        // Each port is checked for range and then against the ports before it: "0-3,2-4" fails the
        // range, "1-3,1-4" fails at the third port.
        for (int i = 0; i < 4 && good; ++i) {
            good = *ports[i] >= 1 && *ports[i] <= static_cast<int>(largestTouchstonePorts);
            for (int j = 0; j < i && good; ++j) good = *ports[i] != *ports[j];
        }
    }
    if (!good) {
        throw InputError(option + " '" + text +
                         "': give the two lines as NEAR-FAR,NEAR-FAR with four different ports "
                         "from 1 to " +
                         std::to_string(largestTouchstonePorts) + ", for example 1-3,2-4");
    }
    return order;
}

std::string PortOrder::Text() const {
    return std::to_string(nearPositive) + "-" + std::to_string(farPositive) + "," +
           std::to_string(nearNegative) + "-" + std::to_string(farNegative);
}

int PortOrder::LargestPort() const {
    int largest = nearPositive;
    for (int port : {farPositive, nearNegative, farNegative}) largest = std::max(largest, port);
    return largest;
}

bool PortOrder::Uses(int port) const {
    return port == nearPositive || port == farPositive || port == nearNegative ||
           port == farNegative;
}

std::vector<std::complex<double>> DifferentialTransfer(const TouchstoneData& data, int ap, int an,
                                                       int cp, int cn) {
    std::vector<std::complex<double>> transfer(data.frequencies.size());
    for (std::size_t k = 0; k < transfer.size(); ++k) {
        const auto s = [&](int to, int from) {
            return data.S(k, static_cast<std::size_t>(to), static_cast<std::size_t>(from));
        };
        // With ap=1, an=2, cp=3, cn=4 this is (S31 - S32 - S41 + S42)/2; two ideal uncoupled lines
        // (S31 = S42 = 1, cross terms 0) give 1.
        transfer[k] = 0.5 * (s(cp, ap) - s(cp, an) - s(cn, ap) + s(cn, an));
    }
    return transfer;
}

std::vector<std::complex<double>> ThroughResponse(const TouchstoneData& data,
                                                  const PortOrder& order) {
    if (data.ports == 2) {
        std::vector<std::complex<double>> through(data.frequencies.size());
        // A 2-port ignores the pairing; ports are 1-based, so S(k, 2, 1) is S21.
        for (std::size_t k = 0; k < through.size(); ++k) through[k] = data.S(k, 2, 1);
        return through;
    }
    // The near pair is the driven one (ap, an) and the far pair the received one (cp, cn).
    return DifferentialTransfer(data, order.nearPositive, order.nearNegative, order.farPositive,
                                order.farNegative);
}

std::vector<std::complex<double>> CrosstalkResponse(const TouchstoneData& data,
                                                    const PortOrder& aggressor,
                                                    const PortOrder& victim) {
    // The aggressor's near ports drive and the victim's far ports receive, so near-end coupling
    // into the victim is not counted.
    return DifferentialTransfer(data, aggressor.nearPositive, aggressor.nearNegative,
                                victim.farPositive, victim.farNegative);
}

}  // namespace QuorvelZenthLink
