/*
 * Maps page-aligned memory with one extra trailing page and makes that page inaccessible. The
 * caller's doubles are then placed so they end exactly where that page begins. The platform
 * helpers use VirtualAlloc, VirtualProtect and VirtualFree on Windows and mmap, mprotect and
 * munmap elsewhere. If any step fails, `values` stays null, and a mapping already made is still
 * released by the destructor.
 */
#include "GuardedMemory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace QuorvelZenthTest {

namespace {

#if defined(_WIN32)
std::size_t PageSize() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwPageSize;
}
char* Reserve(std::size_t bytes) {
    return static_cast<char*>(
        VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}
bool Forbid(char* page, std::size_t bytes) {
    DWORD previous;
    return VirtualProtect(page, bytes, PAGE_NOACCESS, &previous) != 0;
}
// VirtualFree with MEM_RELEASE takes size 0 and frees the whole reservation, so the span is not
// passed.
void Release(char* base, std::size_t) { VirtualFree(base, 0, MEM_RELEASE); }
#else
std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
char* Reserve(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
}
bool Forbid(char* page, std::size_t bytes) { return mprotect(page, bytes, PROT_NONE) == 0; }
void Release(char* base, std::size_t bytes) { munmap(base, bytes); }
#endif

}  // namespace

GuardedMemory::GuardedMemory(std::size_t count) {
    const std::size_t page = PageSize();
    const std::size_t bytes = count * sizeof(double);
    // Bytes are rounded up to whole pages and one guard page is added. For example, with page 4096
    // and count 10: bytes 80, span 4096 + 4096 = 8192.
    span = (bytes + page - 1) / page * page + page;
    base = Reserve(span);
    if (base == nullptr) return;
    // If protecting the guard page fails, `data()` reports null even though the memory stays
    // mapped until destruction.
    if (!Forbid(base + span - page, page)) return;
    // Continuing the example: base + 8192 - 4096 - 80 = base + 4016, so the tenth double ends at
    // byte 4096, the guard's first byte. Page and byte counts are multiples of 8, so the doubles
    // stay aligned.
    values = reinterpret_cast<double*>(base + span - page - bytes);
}

GuardedMemory::~GuardedMemory() {
    if (base != nullptr) Release(base, span);
}

}  // namespace QuorvelZenthTest
