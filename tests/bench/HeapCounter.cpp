#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<long long> inUse{0};

void* Counted(void* pointer) {
    if (pointer != nullptr) inUse += static_cast<long long>(malloc_usable_size(pointer));
    return pointer;
}

void Uncount(void* pointer) {
    if (pointer != nullptr) inUse -= static_cast<long long>(malloc_usable_size(pointer));
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
void free(void* pointer) {
    Uncount(pointer);
    __libc_free(pointer);
}
void* realloc(void* pointer, std::size_t size) {
    Uncount(pointer);
    return Counted(__libc_realloc(pointer, size));
}
void* memalign(std::size_t alignment, std::size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* pointer = Counted(__libc_memalign(alignment, size));
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}
void* valloc(std::size_t size) { return Counted(__libc_memalign(4096, size)); }
void* pvalloc(std::size_t size) { return Counted(__libc_memalign(4096, (size + 4095) & ~4095ul)); }

}  // extern "C"

namespace QuorvelZenthBench {

long long HeapBytesInUse() { return inUse.load(); }

}  // namespace QuorvelZenthBench
