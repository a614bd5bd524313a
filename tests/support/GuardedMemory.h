// Room for `count` doubles that ends right before a page the process may not
// touch: a read or write past the end faults at once.
#pragma once

#include <cstddef>

namespace QuorvelZenthTest {

class GuardedMemory {
public:
    explicit GuardedMemory(std::size_t count);
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;
    ~GuardedMemory();

    // Null when the memory could not be set up.
    double* data() const { return values; }

private:
    char* base = nullptr;
    std::size_t span = 0;
    double* values = nullptr;
};

}  // namespace QuorvelZenthTest
