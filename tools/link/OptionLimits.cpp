#include "OptionLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace QuorvelZenthLink {

namespace {

// The address space this process holds now (libraries, heap, stacks).
double AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

std::size_t MemoryBudget() {
    double limit =
        static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit bound;
        if (getrlimit(resource, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY) {
            // What is already mapped counts against the address-space limit.
            const double held = resource == RLIMIT_AS ? AddressSpaceInUse() : 0;
            limit = std::min(limit, std::max(0.0, static_cast<double>(bound.rlim_cur) - held));
        }
    }
    return static_cast<std::size_t>(limit / 2);
}

std::size_t WorkerThreadBytes() {
    struct rlimit stack;
    const double stackBytes =
        getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
            ? static_cast<double>(stack.rlim_cur)
            : 8.0 * 1048576;
    // Its stack, its thread-local data in each library and the models' state.
    return static_cast<std::size_t>(stackBytes + 16.0 * 1048576);
}

unsigned LargestJobs() {
    return Limits::jobsPerCore * std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace QuorvelZenthLink
