#include "ThroughResponse.h"

#include <algorithm>
#include <cstdio>

#include "InputError.h"

namespace QuorvelZenthLink {

PortOrder PortOrder::Parse(const std::string& text) {
    PortOrder order;
    char tail = 0;
    // Every valid text is seven characters; a longer one could overflow %d.
    const int read = text.size() != 7 ? 0
                                      : std::sscanf(text.c_str(), "%d-%d,%d-%d%c",
                                                    &order.nearPositive, &order.farPositive,
                                                    &order.nearNegative, &order.farNegative, &tail);
    int ports[] = {order.nearPositive, order.farPositive, order.nearNegative, order.farNegative};
    std::sort(std::begin(ports), std::end(ports));
    if (read != 4 || ports[0] != 1 || ports[1] != 2 || ports[2] != 3 || ports[3] != 4) {
        throw InputError("--s4p-lines '" + text +
                         "': give the two lines as NEAR-FAR,NEAR-FAR with the ports 1 to 4, "
                         "for example 1-3,2-4");
    }
    return order;
}

std::string PortOrder::Text() const {
    return std::to_string(nearPositive) + "-" + std::to_string(farPositive) + "," +
           std::to_string(nearNegative) + "-" + std::to_string(farNegative);
}

std::vector<std::complex<double>> ThroughResponse(const TouchstoneData& data,
                                                  const PortOrder& order) {
    std::vector<std::complex<double>> through(data.frequencies.size());
    for (std::size_t k = 0; k < through.size(); ++k) {
        if (data.ports == 2) {
            through[k] = data.S(k, 2, 1);
            continue;
        }
        const auto s = [&](int to, int from) {
            return data.S(k, static_cast<std::size_t>(to), static_cast<std::size_t>(from));
        };
        through[k] =
            0.5 *
            (s(order.farPositive, order.nearPositive) - s(order.farPositive, order.nearNegative) -
             s(order.farNegative, order.nearPositive) + s(order.farNegative, order.nearNegative));
    }
    return through;
}

}  // namespace QuorvelZenthLink
