#include "EyeOptions.h"

#include <cstdio>

namespace QuorvelZenthLink {

namespace {

// Beyond these the jitter spans many bits and the kernel grows past use.
constexpr double kLargestRj = 1e-10;
constexpr double kLargestJitter = 2.5e-10;

void Seconds(CLI::App& command, const std::string& name, double& value, const std::string& what,
             double largest) {
    char range[32];
    std::snprintf(range, sizeof range, ", s (0 to %g)", largest);
    command.add_option(name, value, what + range)
        ->capture_default_str()
        ->check(CLI::Range(0.0, largest));
}

}  // namespace

void AddEyeOptions(CLI::App& command, LinkSettings& link) {
    JitterNoise& j = link.jitterNoise;
    Seconds(command, "--tx-rj", j.txRj, "transmitter random jitter, Gaussian rms", kLargestRj);
    Seconds(command, "--rx-rj", j.rxRj, "receiver random jitter, Gaussian rms", kLargestRj);
    Seconds(command, "--tx-dj", j.txDj, "transmitter deterministic jitter, uniform on +-Dj",
            kLargestJitter);
    Seconds(command, "--rx-dj", j.rxDj, "receiver deterministic jitter, uniform on +-Dj",
            kLargestJitter);
    Seconds(command, "--tx-dcd", j.txDcd, "transmitter duty-cycle distortion, dual-Dirac at +-DCD",
            kLargestJitter);
    Seconds(command, "--rx-dcd", j.rxDcd, "receiver duty-cycle distortion, dual-Dirac at +-DCD",
            kLargestJitter);
    command
        .add_option("--rx-noise", j.rxNoise,
                    "receiver noise at the decision point, Gaussian rms, V (0 to 1)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    command
        .add_option("--eye-accuracy", link.accuracy,
                    "error bound to aim at for the statistical eye height, V (1e-6 to 0.1)")
        ->capture_default_str()
        ->check(CLI::Range(1e-6, 0.1));
}

}  // namespace QuorvelZenthLink
