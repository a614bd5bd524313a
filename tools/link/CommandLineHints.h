#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The names among `known` that `given` most likely stands for: those one
// slip of the keyboard away (the fewest single-letter changes, at most a
// third of the name), or, for an option of ami_host (--set, --impulse),
// the options of zenth-link that do its work. Empty when none is near.
std::vector<std::string> NearestNames(const std::string& given,
                                      const std::vector<std::string>& known);

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
std::string Alternatives(const std::vector<std::string>& names);

}  // namespace QuorvelZenthLink
