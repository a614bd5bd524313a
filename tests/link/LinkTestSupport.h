#pragma once

#include <complex>
#include <functional>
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
// The same of any response.
std::string FourPortText(const std::function<std::complex<double>(double)>& response, double step,
                         int count, const std::string& lines, double coupling);

// A lossy line known in closed form, causal as a real one: skin loss
// skin sqrt(j f) and dielectric loss dielectric f (1 - j (2/pi) ln f), f in
// GHz (the dielectric loss with the phase that makes it causal), behind a
// delay:
//   H(f) = exp(-skin sqrt(j f) - dielectric f (1 - j (2/pi) ln f)) e^(-j 2 pi f delay).
struct LossyLine {
    double skin = 0.3;        // nepers per sqrt(GHz)
    double dielectric = 0.1;  // nepers per GHz
    double delay = 1e-9;

    std::complex<double> Response(double f) const;
};

// Two coupled lines of a differential pair, 1 -> 3 and 2 -> 4 (ports 1 and 2
// at the near end), from their even and odd modes: each mode a LossyLine of
// its own impedance between 50 ohm ports, whose mismatch makes the strong
// near-end coupling of tightly coupled lines (about -6 dB at its peak) and
// whose different speeds the far-end coupling; both vanish at 0 Hz.
struct CoupledPair {
    double evenOhms = 80, oddOhms = 30;
    LossyLine even{0.30, 0.10, 1.00e-9}, odd{0.32, 0.11, 0.95e-9};
    // 0 to 1: how much line 2 -> 4 passes of what the pair would (0: dead).
    double secondLine = 1;

    // S(to, from), ports 1 to 4.
    std::complex<double> S(double f, int to, int from) const;
};

// Touchstone 1.0 text, frequencies in Hz, RI, of a 2-port whose S21 = S12 is
// `through` and S11 = S22 `reflection`, at `count` frequencies from `first`
// on in steps of `step`.
std::string TwoPortText(const std::function<std::complex<double>(double)>& through, double first,
                        double step, int count, double reflection = 0.05);

// The same of the coupled pair, as a 4-port.
std::string CoupledPairText(const CoupledPair& pair, double first, double step, int count);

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

// The value at 0 Hz of a response known at f1 < f2 as the guide says the
// conversion makes it: the magnitude on the line through both points (0 to
// max(1, |h1|)), positive when the phase line through them meets 0 Hz within
// a quarter turn of a whole number of turns, else inverted.
double ZeroHertzByHand(double f1, double f2, std::complex<double> h1, std::complex<double> h2);

// The pulse response (one bit of 1 over `samplesPerBit` samples) of an
// impulse sampled at dt, as a running sum.
std::vector<double> PulseOf(const double* impulse, std::size_t rows, std::size_t samplesPerBit,
                            double dt);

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

// What LoadTestChannel refuses with, or "".
std::string LoadError(const std::string& file, const std::string& lines = "1-3,2-4",
                      const std::vector<std::string>& aggressors = {});
// Whether a warning of the channel holds `part`.
bool HasWarning(const QuorvelZenthLink::ChannelInfo& info, const std::string& part);

}  // namespace QuorvelZenthLinkTest
