#pragma once

#include <complex>
#include <string>
#include <vector>

#include "ChannelSource.h"

namespace QuorvelZenthLinkTest {

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// A folder of its own for a test (tests run in parallel), removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::string& path() const { return folder; }
    std::string File(const std::string& name) const { return folder + "/" + name; }
    // Writes `text` into the file `name` and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string folder;
};

// A channel whose impulse response is known in closed form: a third-order
// low-pass of time constant tau behind a delay,
//   h(t) = gain (t - delay)^2 / (2 tau^3) exp(-(t - delay) / tau) for t >= delay,
//   H(f) = gain exp(-j 2 pi f delay) / (1 + j 2 pi f tau)^3.
struct ClosedFormChannel {
    double gain = 0.8;
    double tau = 15e-12;
    double delay = 200e-12;

    double Impulse(double t) const;
    std::complex<double> Response(double f) const;
};

enum class TouchstoneFormat { RealImaginary, MagnitudeAngle, DecibelAngle };

// The Touchstone 1.0 text of a 2-port whose S21 and S12 are the channel and
// whose S11, S22 are 0.05, at `count` frequencies from `step` on, written in
// `unit` (Hz, MHz, GHz) and `format`.
std::string TwoPortText(const ClosedFormChannel& channel, double step, int count,
                        const std::string& unit, TouchstoneFormat format);

// The text of a 4-port of two coupled lines, written with the lines between
// the ports of `lines` ("1-3,2-4" or "1-2,3-4"): each line passes the channel,
// each far end picks up `coupling` times it from the other line, so that the
// differential through response is (1 - coupling) times the channel.
std::string FourPortText(const ClosedFormChannel& channel, double step, int count,
                         const std::string& lines, double coupling);

// A crosstalk path known in closed form: `gain` times the channel, `delay`
// later.
struct Coupling {
    double gain = 0;
    double delay = 0;
};

// The text of an 8-port of two differential pairs, numbered in pairs of
// ports at each end: the victim on 1-3,2-4 and the aggressor on 5-7,6-8,
// ports 1, 2, 5, 6 at one end. Each line passes the channel (the aggressor's
// `aggressorThrough` times it). The victim's far ports 3 and 4 pick up
// `farEnd` from the aggressor's ports 5 and 6 (S35 = S46, at the victim's
// transmitter end) and `nearEnd` from 7 and 8 (S37 = S48), so that the
// crosstalk of --aggressor-lines 5-7,6-8 is the far-end coupling and that of
// 7-5,8-6 the near-end one. Reciprocal. Touchstone 1.0 (each row over two
// lines) or, with `version2`, 2.0 (each record over lines of 10 numbers).
std::string EightPortText(const ClosedFormChannel& channel, double step, int count,
                          const Coupling& farEnd, const Coupling& nearEnd, double aggressorThrough,
                          bool version2);

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs zenth-link with `arguments` (already shell-safe) in `folder`, under
// an address-space limit when `memoryLimitKb` is not 0 and a file-size limit
// of `fileLimitBlocks` (of 512 bytes, as `ulimit -f` takes it) when not 0.
ToolRun RunZenthLink(const std::string& arguments, const ScratchFolder& folder,
                     long memoryLimitKb = 0, long fileLimitBlocks = 0);

// What zenth-link left beside `out` in `folder`: its private folders
// (.OUT.partial-..., .OUT.earlier-...).
std::vector<std::string> Leftovers(const ScratchFolder& folder, const std::string& out = "out");

// The channel zenth-link makes of `file` at its default sample interval
// and bit time, with the victim `lines` and the aggressors' lines.
QuorvelZenthLink::Channel LoadTestChannel(const std::string& file,
                                          const std::string& lines = "1-3,2-4",
                                          const std::vector<std::string>& aggressors = {});

}  // namespace QuorvelZenthLinkTest
