/*
 * Registers the statistical eye's noise and jitter options and its accuracy bound on a CLI11
 * command, binding each option to a field of `link`. Every option is range-checked by `Within`,
 * which reads the text with `ReadDecimal` and reports the bounds in its message. Each jitter and
 * noise option also records its name, without the leading dashes, in `link.jitterGiven` whenever
 * it is given. `Seconds` adds the units and range to the help text of the time options.
 */
#include "EyeOptions.h"

#include <cstdio>
#include <string>

#include "DecimalNumber.h"
#include "OptionLimits.h"

namespace QuorvelZenthLink {

namespace {

// A range check whose message shows the bounds as numbers of any size.
CLI::Validator Within(double low, double high) {
    // %g keeps bounds of any magnitude short, so 1e-6 and 0.1 show as "1e-06 to 0.1" rather than
    // as long fixed-point digits.
    char bounds[64];
    std::snprintf(bounds, sizeof bounds, "%g to %g", low, high);
    const std::string text = bounds;
    return CLI::Validator(
        [low, high, text](std::string& input) -> std::string {
            double value = 0;
            // The text is read by the project's own decimal reader, not by CLI11's conversion, so
            // every option accepts the same number forms.
            if (!QuorvelZenthSignal::ReadDecimal(input, value)) {
                return "Value " + input + " is not a decimal number in " + text;
            }
            // The negated test also rejects a NaN, since both comparisons are false for it.
            if (!(value >= low && value <= high)) return "Value " + input + " not in range " + text;
            // An empty message tells CLI11 that the value passed.
            return std::string();
        },
        "NUMBER in [" + text + "]");
}

// Notes that the option was given, so that a kit's value does not replace it.
CLI::Option* Noted(CLI::Option* option, LinkSettings& link, const std::string& name) {
    // The callback runs for a given value, and the name is captured by copy because the caller's
    // string need not outlive the parse.
    return option->each([&link, name](const std::string&) { link.jitterGiven.push_back(name); });
}

void Seconds(CLI::App& command, const std::string& name, double& value, const std::string& what,
             double largest, LinkSettings& link) {
    char range[32];
    std::snprintf(range, sizeof range, ", s (0 to %g)", largest);
    // substr(2) drops the leading "--", so "--tx-rj" is recorded as "tx-rj", the same form as the
    // literal "rx-noise" below.
    Noted(command.add_option(name, value, what + range), link, name.substr(2))
        ->capture_default_str()
        ->check(Within(0.0, largest));
}

}  // namespace

void AddEyeOptions(CLI::App& command, LinkSettings& link) {
    JitterNoise& j = link.jitterNoise;
    Seconds(command, "--tx-rj", j.txRj, "transmitter random jitter, Gaussian rms", Limits::largestRj,
            link);
    Seconds(command, "--rx-rj", j.rxRj, "receiver random jitter, Gaussian rms", Limits::largestRj, link);
    Seconds(command, "--tx-dj", j.txDj, "transmitter deterministic jitter, uniform on +-Dj",
            Limits::largestJitter, link);
    Seconds(command, "--rx-dj", j.rxDj, "receiver deterministic jitter, uniform on +-Dj",
            Limits::largestJitter, link);
    Seconds(command, "--tx-dcd", j.txDcd, "transmitter duty-cycle distortion, dual-Dirac at +-DCD",
            Limits::largestJitter, link);
    Seconds(command, "--rx-dcd", j.rxDcd, "receiver duty-cycle distortion, dual-Dirac at +-DCD",
            Limits::largestJitter, link);
    Noted(command.add_option("--rx-noise", j.rxNoise,
                             "receiver noise at the decision point, Gaussian rms, V (0 to 1)"),
          link, "rx-noise")
        ->capture_default_str()
        ->check(Within(0.0, Limits::largestNoise));
    // Unlike the options above, the accuracy is not recorded in jitterGiven.
    command
        .add_option("--eye-accuracy", link.accuracy,
                    "error bound to aim at for the statistical eye height, V (1e-6 to 0.1)")
        ->capture_default_str()
        ->check(Within(1e-6, 0.1));
}

}  // namespace QuorvelZenthLink
