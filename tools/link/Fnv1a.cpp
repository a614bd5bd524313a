/*
 * Prints the running 64-bit hash as sixteen zero-padded hexadecimal digits, and hashes one whole
 * string.
 */
#include "Fnv1a.h"

#include <cstdio>

namespace QuorvelZenthLink {

std::string Fnv1a::Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string Fnv1aHex(const std::string& bytes) {
    Fnv1a hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Hex();
}

}  // namespace QuorvelZenthLink
