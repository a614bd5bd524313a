/*
 * Replaces the C library's malloc family for the whole process so every allocation is counted.
 * Each block is taken from the C library's own allocator with extra room in front, and a Header in
 * the last 16 bytes of that room records the underlying block and the size asked for. `inUse`
 * rises by that size on allocation and falls by it in `free`, so HeapBytesInUse reports requested
 * bytes still live. Every pointer passed to `free`, `realloc` or `malloc_usable_size` has to come
 * from these wrappers, because its header is read from the bytes just before it.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" {
// The C library's underlying allocators, called beneath the wrappers so that allocating never
// re-enters the replaced `malloc`.
void* __libc_malloc(std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<long long> inUse{0};

// Every block is preceded by a header holding the C library's own block and
// the size asked for, so the count is the bytes requested, whatever the
// allocator rounds up to.
struct Header {
    void* block;
    std::size_t size;
};
constexpr std::size_t HeaderRoom = 16;  // keeps malloc's 16-byte alignment
static_assert(sizeof(Header) <= HeaderRoom, "header fits");

Header& HeaderOf(void* pointer) {
    return *reinterpret_cast<Header*>(static_cast<char*>(pointer) - HeaderRoom);
}

void* Allocate(std::size_t alignment, std::size_t size) {
    // The room is at least HeaderRoom and grows to the alignment when that is larger, so the
    // returned pointer keeps the block's alignment. For example, alignment 64 gives room 64 and
    // the pointer at block + 64, while alignment 8 gives room 16.
    const std::size_t room = alignment > HeaderRoom ? alignment : HeaderRoom;
    // This check is needed because `room + size` would wrap past the largest size_t.
    if (size > static_cast<std::size_t>(-1) - room) return nullptr;
    void* block = alignment > HeaderRoom ? __libc_memalign(alignment, room + size)
                                         : __libc_malloc(room + size);
    if (block == nullptr) return nullptr;
    void* pointer = static_cast<char*>(block) + room;
    HeaderOf(pointer) = {block, size};
    inUse += static_cast<long long>(size);
    return pointer;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Allocate(HeaderRoom, size); }
void free(void* pointer) {
    if (pointer == nullptr) return;
    // The header is copied out first because it lives inside the block that is about to be freed.
    const Header header = HeaderOf(pointer);
    inUse -= static_cast<long long>(header.size);
    __libc_free(header.block);
}
void* calloc(std::size_t count, std::size_t size) {
    // Returns null where `count * size` would overflow; a size of 0 skips the check.
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    void* pointer = malloc(count * size);
    if (pointer != nullptr) std::memset(pointer, 0, count * size);
    return pointer;
}
void* realloc(void* pointer, std::size_t size) {
    if (pointer == nullptr) return malloc(size);
    // Always moves to a new block, even when shrinking, taking the old length from the header and
    // copying the smaller of the two sizes.
    void* moved = malloc(size);
    if (moved == nullptr) return nullptr;
    const std::size_t old = HeaderOf(pointer).size;
    std::memcpy(moved, pointer, old < size ? old : size);
    free(pointer);
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size) { return Allocate(alignment, size); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return Allocate(alignment, size); }
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* pointer = Allocate(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}
void* valloc(std::size_t size) { return Allocate(4096, size); }
// Rounds the size up to a whole page, so 5000 becomes 8192.
void* pvalloc(std::size_t size) { return Allocate(4096, (size + 4095) & ~std::size_t{4095}); }
std::size_t malloc_usable_size(void* pointer) {
    // Reports the size asked for, not what the allocator actually reserved.
    return pointer == nullptr ? 0 : HeaderOf(pointer).size;
}

}  // extern "C"

namespace QuorvelZenthBench {

long long HeapBytesInUse() { return inUse.load(); }

}  // namespace QuorvelZenthBench
