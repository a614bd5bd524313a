#include "ThroughCheck.h"

#include <algorithm>
#include <cmath>

#include "FrequencyToImpulse.h"
#include "InputError.h"
#include "MessageNumbers.h"

namespace QuorvelZenthLink {

using namespace MessageNumbers;

namespace {

// One pairing of each way to split the four ports into two lines and to
// put their ends at the near side, the usual ones first. Driving the lines
// from opposite ends ("1-3,4-2") swaps near-end coupling for far-end
// coupling, which leaves each line's own |S(far, near)| as it is and, as
// both vanish at 0 Hz, the gain there too: among pairings of about the
// best gain the usual one is named.
const char* const pairings[] = {"1-3,2-4", "1-2,3-4", "1-4,2-3", "1-3,4-2", "1-2,4-3", "1-4,3-2"};

std::size_t Port(int port) { return static_cast<std::size_t>(port); }

double Peak(const std::vector<std::complex<double>>& response) {
    double peak = 0;
    for (const std::complex<double>& value : response) peak = std::max(peak, std::abs(value));
    return peak;
}

// The largest |S(to, from)| over frequency: how much a line passes.
double LinePeak(const TouchstoneData& data, int from, int to) {
    double peak = 0;
    for (std::size_t k = 0; k < data.frequencies.size(); ++k)
        peak = std::max(peak, std::abs(data.S(k, Port(to), Port(from))));
    return peak;
}

// How well both lines of a pairing pass a signal on their own: the largest
// over frequency of the weaker line's |S(far, near)|. Lines paired across
// the real ones pass only crosstalk, even where their Sdd21 does not show it.
double LineStrength(const TouchstoneData& data, const PortOrder& order) {
    double strength = 0;
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        const double positive =
            std::abs(data.S(k, Port(order.farPositive), Port(order.nearPositive)));
        const double negative =
            std::abs(data.S(k, Port(order.farNegative), Port(order.nearNegative)));
        strength = std::max(strength, std::min(positive, negative));
    }
    return strength;
}

// The value at 0 Hz that the conversion gives S(to, from), from the two
// lowest frequencies.
double LineGainAtZero(const TouchstoneData& data, int from, int to) {
    const std::vector<double> f(data.frequencies.begin(), data.frequencies.begin() + 2);
    return ZeroHertzValue(f, {data.S(0, Port(to), Port(from)), data.S(1, Port(to), Port(from))});
}

double PairingGainAtZero(const TouchstoneData& data, const PortOrder& order) {
    const std::vector<std::complex<double>> through = ThroughResponse(data, order);
    const std::vector<double> f(data.frequencies.begin(), data.frequencies.begin() + 2);
    return ZeroHertzValue(f, {through[0], through[1]});
}

// The lines from the near ports of `order` to the ports other than `taken`
// that score highest from each (the positive line's first), in a file of
// more than four ports.
template <typename Score>
PortOrder BestFrom(const TouchstoneData& data, const PortOrder& order,
                   const std::vector<int>& taken, Score score) {
    const auto best = [&](int from, int skip) {
        int port = 0;
        double bestValue = -HUGE_VAL;
        for (int to = 1; to <= static_cast<int>(data.ports); ++to) {
            if (to == order.nearPositive || to == order.nearNegative || to == skip ||
                std::find(taken.begin(), taken.end(), to) != taken.end())
                continue;
            const double value = score(from, to);
            if (value > bestValue) bestValue = value, port = to;
        }
        return port;
    };
    PortOrder result = order;
    result.farPositive = best(order.nearPositive, 0);
    result.farNegative = best(order.nearNegative, result.farPositive);
    return result;
}

struct Candidate {
    std::string pairing;
    double value = -HUGE_VAL;
};

// The pairing that passes low frequencies best, and the one whose lines
// pass the most on their own.
struct Candidates {
    Candidate gain, strength;
};

// Gains within this fraction of the best count as the best's.
constexpr double gainTie = 0.75;

Candidates FindCandidates(const TouchstoneData& data, const PortOrder& order,
                          const std::vector<int>& taken) {
    std::vector<PortOrder> tried;
    if (data.ports == 4) {
        for (const char* pairing : pairings) tried.push_back(PortOrder::Parse(pairing));
    } else {
        for (const PortOrder& pairing :
             {BestFrom(data, order, taken,
                       [&](int from, int to) { return LineGainAtZero(data, from, to); }),
              BestFrom(data, order, taken,
                       [&](int from, int to) { return LinePeak(data, from, to); })}) {
            // No far port left for a line: no pairing to name.
            if (pairing.farPositive != 0 && pairing.farNegative != 0) tried.push_back(pairing);
        }
    }
    Candidates found;
    std::vector<double> gains;
    for (const PortOrder& pairing : tried) {
        gains.push_back(PairingGainAtZero(data, pairing));
        found.gain.value = std::max(found.gain.value, gains.back());
        const double strength = LineStrength(data, pairing);
        if (strength > found.strength.value) found.strength = {pairing.Text(), strength};
    }
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (gains[i] >= gainTie * found.gain.value) {
            found.gain = {tried[i].Text(), gains[i]};
            break;
        }
    }
    return found;
}

// A pair whose lines differ by more than this passes one line alone.
constexpr double deadLineRatio = 0.1;

std::string DeadLine(const TouchstoneData& data, const PortOrder& order,
                     const std::string& option) {
    const double positive = LinePeak(data, order.nearPositive, order.farPositive);
    const double negative = LinePeak(data, order.nearNegative, order.farNegative);
    const double live = std::max(positive, negative), dead = std::min(positive, negative);
    if (!(live >= faintThrough && dead < deadLineRatio * live)) return "";
    const bool positiveDead = positive < negative;
    const auto line = [](int near, int far) {
        return std::to_string(near) + "-" + std::to_string(far);
    };
    const std::string deadLine = positiveDead ? line(order.nearPositive, order.farPositive)
                                              : line(order.nearNegative, order.farNegative);
    const std::string liveLine = positiveDead ? line(order.nearNegative, order.farNegative)
                                              : line(order.nearPositive, order.farPositive);
    return "line " + deadLine + " of " + option + " " + order.Text() + " passes at most " +
           Decibels(dead) + " while line " + liveLine + " passes up to " + Decibels(live) +
           ": one line of the pair is dead (open, broken or not measured), and Sdd21 is half "
           "of the other line alone";
}

std::string FaintThrough(const TouchstoneData& data, const std::string& name, double peak) {
    double reflection = 0;
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        for (std::size_t port = 1; port <= data.ports; ++port)
            reflection = std::max(reflection, std::abs(data.S(k, port, port)));
    }
    std::string text = name + " peaks at " + Decibels(peak) +
                       " (below -20 dB at every frequency), where a channel passes nearly 0 dB "
                       "at low frequencies";
    if (reflection > peak) {
        return text + "; the reflections reach " + Decibels(reflection) +
               ": does the file hold reflections or terminations only?";
    }
    return text + ": is this a channel?";
}

}  // namespace

std::vector<std::string> CheckThrough(const TouchstoneData& data, const PortOrder& order,
                                      const std::vector<std::complex<double>>& through,
                                      const ThroughSource& source) {
    for (const std::complex<double>& value : through) {
        if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
            throw InputError(source.file, "the through response is not finite at every frequency");
        }
    }
    const std::string& option = source.option;
    const double peak = Peak(through);
    const std::string name =
        data.ports == 2 ? "S21"
                        : "the through response of " + option + " " + order.Text() + " (Sdd21)";
    Candidates candidates;
    double strength = 0;
    if (data.ports >= 4) {
        candidates = FindCandidates(data, order, source.taken);
        strength = LineStrength(data, order);
    }
    const Candidate& best = candidates.strength;
    const bool betterLines =
        !best.pairing.empty() && best.value >= negligibleThrough && best.value > 10 * strength;
    const std::string advice = betterLines ? option + " " + best.pairing + " passes up to " +
                                                 Decibels(best.value) + " on each line"
                                           : "";
    if (peak < negligibleThrough) {
        std::string text = name + (peak == 0 ? " is zero at every frequency"
                                             : " peaks at " + Decibels(peak) +
                                                   ", below -60 dB: no link passes it");
        if (data.ports == 2) {
            text += "; a channel's S21 is its through response: is this a channel?";
        } else if (betterLines) {
            text += "; the ports are likely paired otherwise: " + advice +
                    " (1-3,2-4: ports 1 and 2 at the near end; 1-2,3-4: ports 1 and 3)";
        } else {
            text += "; no pairing of the ports passes a signal on both lines: is this a channel?";
        }
        throw InputError(source.file, text);
    }

    std::vector<std::string> warnings;
    const double gain = ZeroHertzValue(data.frequencies, through);
    const double reference = data.ports == 2 ? 1.0 : candidates.gain.value;
    const bool inverted = gain <= -passesLowFrequencies * reference;
    if (reference >= passesLowFrequencies && gain < passesLowFrequencies * reference &&
        (inverted || data.ports > 2)) {
        std::string text = name;
        if (inverted) {
            text += " is inverted at low frequencies (gain " + Gain(gain) + " at 0 Hz)";
            text += data.ports == 2 ? ": every bit would arrive inverted; a channel passes low "
                                      "frequencies with a gain near +1"
                                    : ": the far ends of its lines are likely swapped";
        } else {
            text += " passes almost nothing at low frequencies (gain " + Gain(gain) +
                    " at 0 Hz, where a channel passes nearly 1): the ports are likely paired "
                    "otherwise";
        }
        if (data.ports > 2) {
            text += "; " + option + " " + candidates.gain.pairing + " passes them with gain " +
                    Gain(candidates.gain.value);
        }
        if (source.lowBandMeasured) throw InputError(source.file, text);
        warnings.push_back(text +
                           (data.ports == 2 ? " (extrapolated" : " (both gains extrapolated") +
                           ": the data starts at " + Hertz(data.frequencies.front()) + ")");
    } else if (betterLines) {
        warnings.push_back(name + " peaks at " + Decibels(peak) + " and its lines pass up to " +
                           Decibels(strength) + ", while " + advice +
                           ": are the ports paired right?");
    }
    if (data.ports >= 4) {
        const std::string dead = DeadLine(data, order, option);
        if (!dead.empty()) warnings.push_back(dead);
    }
    if (peak < faintThrough) warnings.push_back(FaintThrough(data, name, peak));
    return warnings;
}

}  // namespace QuorvelZenthLink
