/*
 * Suggests option names for one the user mistyped. A few ami_host options are mapped to the
 * zenth-link options whose names contain the matching word; any other name is matched by
 * Levenshtein distance within a bound that grows with its length. Alternatives joins the
 * suggestions for a message.
 */
#include "CommandLineHints.h"

#include <algorithm>

namespace QuorvelZenthLink {

namespace {

// Levenshtein distance kept in one row: `diagonal` holds the previous row's value at j - 1. A swap
// costs 2, so "--bist" is 2 from "--bits".
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// ami_host's options and the part of the names of the zenth-link options
// that do the same.
struct HostOption {
    const char* name;
    const char* counterpart;
};
const HostOption hostOptions[] = {
    {"--set", "param"}, {"--params", "param"}, {"--impulse", "--channel"}};

}  // namespace

std::vector<std::string> NearestNames(const std::string& given,
                                      const std::vector<std::string>& known) {
    std::vector<std::string> nearest;
    for (const HostOption& host : hostOptions) {
        if (given != host.name) continue;
        for (const std::string& name : known) {
            if (name.find(host.counterpart) != std::string::npos) nearest.push_back(name);
        }
        // If no known name contains the counterpart, the edit-distance search below still runs.
        if (!nearest.empty()) return nearest;
    }
    // One edit is allowed per three letters, and at least one: "--bist" (6 letters) accepts up to
    // 2.
    const std::size_t largest = std::max<std::size_t>(1, given.size() / 3);
    // Starting at one above the bound, the first name within the bound always becomes the best.
    std::size_t best = largest + 1;
    for (const std::string& name : known) {
        const std::size_t distance = EditDistance(given, name);
        if (distance > largest) continue;
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        // Names tied at the best distance are all kept, in the order of `known`.
        if (distance == best) nearest.push_back(name);
    }
    return nearest;
}

std::string Alternatives(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An empty list gives an empty string.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += "'" + names[i] + "'";
    }
    return text;
}

}  // namespace QuorvelZenthLink
