/*
 * Checks the aggressor line pairs of a multi-port channel against the victim's lines, and sorts
 * each by the end it is driven from. Each Numbering maps a port to end 0 or 1, and the numberings
 * that fit the victim become the candidates. Each aggressor is first checked for range and for
 * ports it shares with the victim or an earlier aggressor. The candidates that also fit it then
 * vote on whether its near end is the victim's near end. Aggressors come back in the order given,
 * with that vote in farEnd.
 */
#include "LinePairing.h"

#include "InputError.h"

namespace QuorvelZenthLink {

namespace {

struct Numbering {
    const char* name;
    int (*end)(int port, int ports);  // 0 or 1
};

// Ends of a few ports: under pairs, port 3 gives ((3-1)/2)%2 = 1 and port 5 gives 0, so 1, 2, 5, 6
// sit at one end; under halves with 8 ports, port 4 is at end 0 and port 5 at end 1.
const Numbering numberings[] = {
    {"pairs (1 2 | 3 4, 5 6 | 7 8 ...)", [](int port, int) { return ((port - 1) / 2) % 2; }},
    {"odd-even (odd ports | even ports)", [](int port, int) { return (port - 1) % 2; }},
    {"halves (1 .. N/2 | N/2+1 .. N)",
     [](int port, int ports) { return port > ports / 2 ? 1 : 0; }},
};

// Both near ports at one end and both far ports at the other.
bool Fits(const Numbering& numbering, const PortOrder& lines, int ports) {
    const auto end = [&](int port) { return numbering.end(port, ports); };
    // Under odd-even, near ports 1 and 3 fall at end 0 and far ports 2 and 4 at end 1, so that
    // victim fits; near ports 1 and 2 would not.
    return end(lines.nearPositive) == end(lines.nearNegative) &&
           end(lines.farPositive) == end(lines.farNegative) &&
           end(lines.nearPositive) != end(lines.farPositive);
}

void CheckInFile(const PortOrder& lines, const std::string& option, std::size_t ports,
                 const std::string& file) {
    // Only the largest port is compared with the file's port count.
    if (lines.LargestPort() > static_cast<int>(ports)) {
        throw InputError(option + " " + lines.Text() + ": port " +
                         std::to_string(lines.LargestPort()) + " is beyond the " +
                         std::to_string(ports) + " ports of " + file + " (ports 1 to " +
                         std::to_string(ports) + ")");
    }
}

std::string Shared(const PortOrder& a, const PortOrder& b) {
    // Returns the first port of b that a also uses, as text, or an empty string when they share
    // none.
    for (int port : {b.nearPositive, b.farPositive, b.nearNegative, b.farNegative}) {
        if (a.Uses(port)) return std::to_string(port);
    }
    return "";
}

}  // namespace

std::vector<AggressorPair> PairLines(const PortOrder& victim,
                                     const std::vector<std::string>& aggressorLines,
                                     std::size_t ports, const std::string& file) {
    CheckInFile(victim, "--lines", ports, file);
    std::vector<AggressorPair> aggressors;
    if (aggressorLines.empty()) return aggressors;
    // Eight ports is the least: four for the victim's pair and four for one aggressor pair.
    if (ports < 8) {
        throw InputError(
            "--aggressor-lines needs a Touchstone file of at least 8 ports (a "
            "victim pair and an aggressor pair); " +
            file + " has " + std::to_string(ports));
    }
    const int count = static_cast<int>(ports);
    // The candidates come from the victim alone, so a numbering that fits an aggressor but not the
    // victim gets no vote.
    std::vector<const Numbering*> candidates;
    for (const Numbering& numbering : numberings) {
        if (Fits(numbering, victim, count)) candidates.push_back(&numbering);
    }
    for (const std::string& text : aggressorLines) {
        const std::string option = "--aggressor-lines " + text;
        AggressorPair pair{PortOrder::Parse(text, "--aggressor-lines"), true};
        CheckInFile(pair.lines, "--aggressor-lines", ports, file);
        const std::string withVictim = Shared(victim, pair.lines);
        if (!withVictim.empty()) {
            throw InputError(option + ": port " + withVictim + " is also the victim's (--lines " +
                             victim.Text() + "); an aggressor is a pair of its own");
        }
        for (const AggressorPair& other : aggressors) {
            const std::string shared = Shared(other.lines, pair.lines);
            if (!shared.empty()) {
                throw InputError(option + ": port " + shared + " is also in --aggressor-lines " +
                                 other.lines.Text() + "; each port belongs to one pair");
            }
        }
        int farEndVotes = 0, nearEndVotes = 0;
        for (const Numbering* numbering : candidates) {
            if (!Fits(*numbering, pair.lines, count)) continue;
            // Far-end when the aggressor's near positive port lies at the same end as the victim's
            // near positive port.
            const bool farEnd = numbering->end(pair.lines.nearPositive, count) ==
                                numbering->end(victim.nearPositive, count);
            (farEnd ? farEndVotes : nearEndVotes) += 1;
            // When the votes disagree the pairing is rejected below, so whenever the pair is kept,
            // this last assignment matches every vote.
            pair.farEnd = farEnd;
        }
        // No votes also covers a victim that fits no numbering at all, which leaves no candidates
        // for any aggressor.
        if (farEndVotes == 0 && nearEndVotes == 0) {
            std::string known;
            for (const Numbering& numbering : numberings) {
                known += std::string(known.empty() ? "" : "; ") + numbering.name;
            }
            throw InputError(
                option + " with --lines " + victim.Text() +
                ": no numbering of the ports' ends fits both pairs (each line from one end to "
                "the other, both near ports at one end); the numberings read are " +
                known);
        }
        if (farEndVotes > 0 && nearEndVotes > 0) {
            throw InputError(option + " with --lines " + victim.Text() +
                             ": two numberings of the ports' ends fit both pairs and disagree "
                             "on whether the aggressor is driven at the victim's transmitter "
                             "or receiver end; this pairing is not read");
        }
        aggressors.push_back(pair);
    }
    return aggressors;
}

}  // namespace QuorvelZenthLink
