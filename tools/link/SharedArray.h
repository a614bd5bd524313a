#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace QuorvelZenthLink {

// An array in memory that worker processes forked after its creation share
// with their parent (and that threads share anyway): workers write their
// results into it, the parent reads them.
template <typename T>
class SharedArray {
    static_assert(std::is_trivially_copyable_v<T>, "only plain data crosses processes");

public:
    explicit SharedArray(std::size_t count) : length(count) {
        if (count == 0) return;
        void* memory = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        values = static_cast<T*>(memory);
        for (std::size_t i = 0; i < count; ++i) new (values + i) T();
    }
    SharedArray(const SharedArray&) = delete;
    SharedArray& operator=(const SharedArray&) = delete;
    ~SharedArray() {
        if (values != nullptr) munmap(values, length * sizeof(T));
    }

    T* data() { return values; }
    T& operator[](std::size_t i) { return values[i]; }
    const T& operator[](std::size_t i) const { return values[i]; }
    std::size_t size() const { return length; }

private:
    std::size_t length;
    T* values = nullptr;
};

}  // namespace QuorvelZenthLink
