#include "OptionLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace QuorvelZenthLink {

std::size_t MemoryBudget() {
    double limit = static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                   static_cast<double>(sysconf(_SC_PAGESIZE));
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit bound;
        if (getrlimit(resource, &bound) == 0 && bound.rlim_cur != RLIM_INFINITY) {
            limit = std::min(limit, static_cast<double>(bound.rlim_cur));
        }
    }
    return static_cast<std::size_t>(limit / 2);
}

unsigned LargestJobs() {
    return Limits::jobsPerCore * std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace QuorvelZenthLink
