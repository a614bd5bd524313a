#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace QuorvelZenthLink {

// A progress bar on standard error, drawn only when standard error is a
// terminal and only once the work has taken more than a second; erased
// when done.
class Progress {
public:
    // Shows "label [####....] 45% 920/2048 unit".
    Progress(std::string label, std::size_t total, std::string unit);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { Finish(); }

    void Update(std::size_t done);
    void Finish();

private:
    using Clock = std::chrono::steady_clock;

    std::string label;
    std::size_t total;
    std::string unit;
    bool terminal;
    bool drawn = false;
    Clock::time_point start;
    Clock::time_point lastDrawn;
};

}  // namespace QuorvelZenthLink
