/*
 * Writes Touchstone text for channels whose responses are known exactly, runs the built zenth-link
 * tool through the shell, and loads channels in-process, so tests can check the tool's conversions
 * against closed-form values. The response types (ClosedFormChannel, LossyLine, CoupledPair) give
 * S-parameters at any frequency. The text writers sample them on a frequency grid and format each
 * complex value through Pair. RunZenthLink and Leftovers work inside a ScratchFolder, which must
 * outlive every path taken from it. LoadError and HasWarning wrap LoadTestChannel, which is the
 * in-process path to the same loader.
 */
#include "LinkTestSupport.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "InputError.h"

namespace QuorvelZenthLinkTest {

namespace {

constexpr double pi = 3.14159265358979323846;

// Writes one complex value as two numbers with a leading space, the angle in degrees; 64
// characters hold two %.12g numbers with room to spare.
void Pair(std::ostream& out, std::complex<double> value, TouchstoneFormat format) {
    char text[64];
    const double angle = std::arg(value) * 180 / pi;
    switch (format) {
        case TouchstoneFormat::RealImaginary:
            std::snprintf(text, sizeof text, " %.12g %.12g", value.real(), value.imag());
            break;
        case TouchstoneFormat::MagnitudeAngle:
            std::snprintf(text, sizeof text, " %.12g %.12g", std::abs(value), angle);
            break;
        case TouchstoneFormat::DecibelAngle:
            std::snprintf(text, sizeof text, " %.12g %.12g", 20 * std::log10(std::abs(value)),
                          angle);
            break;
    }
    out << text;
}

// Any unit other than "Hz" and "MHz" is scaled as GHz.
double UnitScale(const std::string& unit) { return unit == "Hz" ? 1 : unit == "MHz" ? 1e6 : 1e9; }

}  // namespace

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes exactly as written, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the XXXXXX in place, so the pattern must be a writable array rather than
    // a string literal.
    char pattern[] = "/tmp/qz-link-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const {
    // The temporary stream is flushed and closed at the end of this statement, so the returned
    // path already holds all of `text`.
    std::ofstream(File(name)) << text;
    return File(name);
}

double ClosedFormChannel::Impulse(double t) const {
    const double x = t - delay;
    // The area under h is gain: the integral of x^2/(2 tau^3) exp(-x/tau) is 2 tau^3/(2 tau^3) =
    // 1, which matches Response(0) = gain.
    return x < 0 ? 0.0 : gain * x * x / (2 * tau * tau * tau) * std::exp(-x / tau);
}

std::complex<double> ClosedFormChannel::Response(double f) const {
    // At f = 1/(2 pi tau), about 10.6 GHz for tau = 15 ps, |pole| = sqrt 2, so the magnitude is
    // gain/2.83.
    const std::complex<double> pole(1.0, 2 * pi * f * tau);
    return gain * std::polar(1.0, -2 * pi * f * delay) / (pole * pole * pole);
}

std::complex<double> LossyLine::Response(double f) const {
    // At 0 Hz, log(ghz) is -inf and 0 * -inf is NaN, so the DC value is returned directly.
    if (f == 0) return 1.0;
    const double ghz = f * 1e-9;
    // sqrt(j f) = sqrt(f) e^(j pi/4), so at 1 GHz the attenuation is 0.3 * 0.707 + 0.1 = 0.312
    // nepers, and the log term adds no phase there.
    const std::complex<double> loss =
        skin * std::sqrt(std::complex<double>(0, ghz)) +
        dielectric * ghz * std::complex<double>(1, -2 / pi * std::log(ghz));
    return std::exp(-loss) * std::polar(1.0, -2 * pi * f * delay);
}

std::complex<double> CoupledPair::S(double f, int to, int from) const {
    // A mode's line of impedance z between 50 ohm ports: reflection and
    // transmission.
    const auto mode = [f](const LossyLine& line, double z, std::complex<double>& reflection,
                          std::complex<double>& transmission) {
        // With the defaults, rho is 30/130 = 0.23 for the even mode and -20/80 = -0.25 for the odd
        // one. At 0 Hz, t = 1 gives reflection 0 and transmission 1, which is why both couplings
        // vanish there.
        const std::complex<double> t = line.Response(f);
        const double rho = (z - 50) / (z + 50);
        const std::complex<double> denominator = 1.0 - rho * rho * t * t;
        reflection = rho * (1.0 - t * t) / denominator;
        transmission = (1 - rho * rho) * t / denominator;
    };
    std::complex<double> evenReflection, evenThrough, oddReflection, oddThrough;
    mode(even, evenOhms, evenReflection, evenThrough);
    mode(odd, oddOhms, oddReflection, oddThrough);
    // S is reciprocal, so the two ports are ordered once and each unordered pair picks its mode
    // combination.
    const int a = std::min(to, from), b = std::max(to, from);
    std::complex<double> value;
    if (a == b)
        value = (evenReflection + oddReflection) / 2.0;
    else if ((a == 1 && b == 2) || (a == 3 && b == 4))
        value = (evenReflection - oddReflection) / 2.0;
    else if ((a == 1 && b == 3) || (a == 2 && b == 4))
        value = (evenThrough + oddThrough) / 2.0;
    else
        value = (evenThrough - oddThrough) / 2.0;  // 1-4, 2-3: far-end coupling
    // Only S24 and S42 are scaled, so a weakened second line keeps its reflections and couplings.
    return a == 2 && b == 4 ? secondLine * value : value;
}

// "# Hz S RI R 50" and a record at each frequency, starting with it.
std::string RecordsInHertz(double first, double step, int count,
                           const std::function<void(std::ostream&, double)>& record) {
    // The first record is at `first` itself, which may be 0 Hz; the other writers start at `step`.
    std::ostringstream text;
    text << "# Hz S RI R 50\n";
    for (int k = 0; k < count; ++k) {
        const double f = first + k * step;
        char frequency[32];
        std::snprintf(frequency, sizeof frequency, "%.12g", f);
        text << frequency;
        record(text, f);
        text << '\n';
    }
    return text.str();
}

std::string TwoPortText(const std::function<std::complex<double>(double)>& through, double first,
                        double step, int count, double reflection) {
    return RecordsInHertz(first, step, count, [&](std::ostream& out, double f) {
        const std::complex<double> value = through(f);
        // A Touchstone 1.0 2-port record is ordered S11, S21, S12, S22, so the through value sits
        // in the middle twice.
        for (std::complex<double> element :
             {std::complex<double>(reflection), value, value, std::complex<double>(reflection)})
            Pair(out, element, TouchstoneFormat::RealImaginary);
    });
}

std::string CoupledPairText(const CoupledPair& pair, double first, double step, int count) {
    return RecordsInHertz(first, step, count, [&](std::ostream& out, double f) {
        for (int row = 1; row <= 4; ++row) {
            // Each matrix row goes on its own line, the first after the frequency; RecordsInHertz
            // ends the last one.
            if (row > 1) out << '\n';
            for (int column = 1; column <= 4; ++column)
                Pair(out, pair.S(f, row, column), TouchstoneFormat::RealImaginary);
        }
    });
}

std::string TwoPortText(const ClosedFormChannel& channel, double step, int count,
                        const std::string& unit, TouchstoneFormat format) {
    // Indexed by the enum's value, so the enum's order must stay RI, MA, DB.
    static const char* const names[] = {"RI", "MA", "DB"};
    std::ostringstream text;
    text << "! a third-order channel behind a delay\n# " << unit << " S "
         << names[static_cast<int>(format)] << " R 50\n";
    for (int k = 1; k <= count; ++k) {
        const double f = k * step;
        char frequency[32];
        // Frequencies are computed in Hz and printed in `unit`: a step of 1e8 written in MHz
        // prints 100, 200, and so on.
        std::snprintf(frequency, sizeof frequency, "%.12g", f / UnitScale(unit));
        text << frequency;
        const std::complex<double> through = channel.Response(f);
        for (std::complex<double> value :
             {std::complex<double>(0.05), through, through, std::complex<double>(0.05)}) {
            Pair(text, value, format);
        }
        text << '\n';
    }
    return text.str();
}

std::string FourPortText(const ClosedFormChannel& channel, double step, int count,
                         const std::string& lines, double coupling) {
    return FourPortText([&](double f) { return channel.Response(f); }, step, count, lines,
                        coupling);
}

std::string FourPortText(const std::function<std::complex<double>(double)>& response, double step,
                         int count, const std::string& lines, double coupling) {
    // Ports by role: near and far end of line p and line n.
    int nearP, farP, nearN, farN;
    // For "1-2,3-4", nearP = 1, farP = 2, nearN = 3 and farN = 4.
    std::sscanf(lines.c_str(), "%d-%d,%d-%d", &nearP, &farP, &nearN, &farN);
    std::ostringstream text;
    text << "# GHz S RI R 50\n";
    for (int k = 1; k <= count; ++k) {
        const double f = k * step;
        const std::complex<double> through = response(f);
        // Ports index from 1, so row and column 0 stay unused.
        std::complex<double> s[5][5] = {};
        for (int port = 1; port <= 4; ++port) s[port][port] = 0.02;
        s[farP][nearP] = s[nearP][farP] = through;
        s[farN][nearN] = s[nearN][farN] = through;
        s[farP][nearN] = s[nearN][farP] = coupling * through;
        // With the ports 1-3,2-4, the differential through is (S31 - S32 - S41 + S42)/2 = (t - ct
        // - ct + t)/2; a coupling of 0.1 gives 0.9 t.
        s[farN][nearP] = s[nearP][farN] = coupling * through;
        char frequency[32];
        std::snprintf(frequency, sizeof frequency, "%.12g", f / 1e9);
        for (int row = 1; row <= 4; ++row) {
            // Each row of the 4x4 matrix takes one line, and only the first carries the frequency.
            if (row == 1) text << frequency;
            for (int column = 1; column <= 4; ++column) {
                Pair(text, s[row][column], TouchstoneFormat::RealImaginary);
            }
            text << '\n';
        }
    }
    return text.str();
}

std::string EightPortText(const ClosedFormChannel& channel, double step, int count,
                          const Coupling& farEnd, const Coupling& nearEnd, double aggressorThrough,
                          bool version2) {
    std::ostringstream text;
    if (version2) {
        // Eight reference impedances, written over two lines.
        text << "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 8\n[Number of Frequencies] "
             << count << "\n[Reference] 50 50 50 50\n50 50 50 50\n[Network Data]\n";
    } else {
        text << "! two coupled pairs\n# GHz S RI R 50\n";
    }
    for (int k = 1; k <= count; ++k) {
        const double f = k * step;
        const std::complex<double> through = channel.Response(f);
        const auto delayed = [&](const Coupling& coupling) {
            // The coupling's delay adds a linear phase on top of the channel's.
            return coupling.gain * std::polar(1.0, -2 * pi * f * coupling.delay) * through;
        };
        std::complex<double> s[9][9] = {};
        for (int port = 1; port <= 8; ++port) s[port][port] = 0.02;
        const auto both = [&](int a, int b, std::complex<double> value) {
            s[a][b] = s[b][a] = value;
        };
        both(1, 3, through);
        both(2, 4, through);
        both(5, 7, aggressorThrough * through);
        both(6, 8, aggressorThrough * through);
        both(3, 5, delayed(farEnd));
        both(4, 6, delayed(farEnd));
        both(3, 7, delayed(nearEnd));
        both(4, 8, delayed(nearEnd));
        char frequency[32];
        std::snprintf(frequency, sizeof frequency, "%.12g", f / 1e9);
        text << frequency;
        // onLine counts numbers on the current text line, starting at 1 for the frequency.
        int onLine = 1;
        for (int row = 1; row <= 8; ++row) {
            for (int column = 1; column <= 8; ++column) {
                // In version 2, the first line holds the frequency and 10 numbers, because the
                // break is only checked before each pair (1, 3, 5, 7, 9, then 11). Every later
                // line holds 10. In version 1, each 8-column row splits before column 5, and rows
                // after the first start a new line.
                if (version2 ? onLine >= 10 : column == 5 || (column == 1 && row > 1)) {
                    text << '\n';
                    onLine = 0;
                }
                Pair(text, s[row][column], TouchstoneFormat::RealImaginary);
                onLine += 2;
            }
        }
        text << '\n';
    }
    return text.str();
}

double ZeroHertzByHand(double f1, double f2, std::complex<double> h1, std::complex<double> h2) {
    // A straight line through the two magnitudes: f1 = 1, f2 = 2, |h1| = 0.9 and |h2| = 0.8 give
    // 0.9 + 0.1 = 1.0.
    const double magnitude = std::abs(h1) - (std::abs(h2) - std::abs(h1)) / (f2 - f1) * f1;
    double step = std::arg(h2) - std::arg(h1);
    // Wrapping into [-pi, pi] takes the shortest phase step between the two points.
    step -= 2 * pi * std::round(step / (2 * pi));
    double phase = std::arg(h1) - step / (f2 - f1) * f1;
    phase -= 2 * pi * std::round(phase / (2 * pi));
    // The clamp keeps the magnitude between 0 and max(1, |h1|).
    const double clamped = std::min(std::max(magnitude, 0.0), std::max(1.0, std::abs(h1)));
    return std::fabs(phase) <= pi / 2 ? clamped : -clamped;
}

std::vector<double> PulseOf(const double* impulse, std::size_t rows, std::size_t samplesPerBit,
                            double dt) {
    // Convolves the impulse with spb ones. With spb = 2 and impulse {1, 1, 0}, the pulse is {1, 2,
    // 1, 0} times dt: each sample adds the newest term and drops the one spb behind.
    std::vector<double> pulse(rows + samplesPerBit - 1);
    double sum = 0;
    for (std::size_t n = 0; n < pulse.size(); ++n) {
        if (n < rows) sum += impulse[n];
        if (n >= samplesPerBit) sum -= impulse[n - samplesPerBit];
        pulse[n] = sum * dt;
    }
    return pulse;
}

ToolRun RunZenthLink(const std::string& arguments, const ScratchFolder& folder,
                     long memoryLimitKb, long fileLimitBlocks) {
    const std::string out = folder.File("tool.out"), err = folder.File("tool.err");
    // Each limit is chained with &&, so if a ulimit fails the tool does not run. The limits reach
    // only this shell.
    std::string limit =
        memoryLimitKb > 0 ? "ulimit -v " + std::to_string(memoryLimitKb) + " && " : "";
    // The tool's report on its standard output stays far below such a limit.
    if (fileLimitBlocks > 0) limit += "ulimit -f " + std::to_string(fileLimitBlocks) + " && ";
    // Paths are single-quoted, but `arguments` goes in unquoted and is split by the shell.
    // Standard input from /dev/null keeps the tool from waiting for input.
    const std::string command = "cd '" + folder.path() + "' && " + limit + "'" QZ_ZENTH_LINK "' " +
                                arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    // A run ended by a signal, such as abort or exceeding the file limit, reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

std::vector<std::string> Leftovers(const ScratchFolder& folder, const std::string& out) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 tests for the prefix: with out = "out", only names starting with
        // ".out." count.
        if (name.rfind("." + out + ".", 0) == 0) names.push_back(name);
    }
    // Sorted because directory_iterator's order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

std::string LoadError(const std::string& file, const std::string& lines,
                      const std::vector<std::string>& aggressors) {
    try {
        LoadTestChannel(file, lines, aggressors);
    } catch (const QuorvelZenthLink::InputError& error) {
        return error.what();
    }
    return "";
}

bool HasWarning(const QuorvelZenthLink::ChannelInfo& info, const std::string& part) {
    // Matches `part` anywhere within each warning.
    return std::any_of(info.warnings.begin(), info.warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

QuorvelZenthLink::Channel LoadTestChannel(const std::string& file, const std::string& lines,
                                          const std::vector<std::string>& aggressors) {
    // The other options keep their defaults, including the sample interval and bit time.
    QuorvelZenthLink::ChannelOptions options;
    options.file = file;
    options.s4pLines = lines;
    options.aggressorLines = aggressors;
    return QuorvelZenthLink::LoadChannel(options);
}

}  // namespace QuorvelZenthLinkTest
