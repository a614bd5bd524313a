#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QuorvelZenthLink {

// FNV-1a, 64 bits: a fingerprint of bytes that tells two texts apart almost
// surely (not a guard against forgery), fed in pieces.
class Fnv1a {
public:
    void Add(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 1099511628211ull;
        }
    }
    // Sixteen hexadecimal digits.
    std::string Hex() const;

private:
    std::uint64_t hash = 14695981039346656037ull;
};

std::string Fnv1aHex(const std::string& bytes);

}  // namespace QuorvelZenthLink
