/*
 * Reads ami_host's command line with CLI11 and checks it against the bounds in HostOptions.
 * Numeric options are read as text and checked by Count and Seconds, so each message names its
 * option and bounds. After parsing, leftover words become libraries and --set texts are split.
 * CheckCombination then checks which options go together and the bit and waveform sizes, and
 * CheckDump checks the output paths, all before any work starts. SamplesPerBit rounds bit time
 * over interval, and WholeBitNote and CheckConvolution derive their reports from that count.
 */
#include "HostOptions.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "DecimalNumber.h"

namespace QuorvelZenthHost {

namespace {

// Default stream formatting, so the bounds print short, e.g. 1e-15 as "1e-15".
std::string Text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A whole number written in decimal digits only: no sign, no blanks, no
// wrap-around of a negative number to a huge one.
std::size_t Count(const std::string& option, const std::string& text, std::size_t low,
                  std::size_t high) {
    const std::string accepted = option + " takes a whole number from " + std::to_string(low) +
                                 " to " + std::to_string(high) + ", not '" + text + "'";
    // The digit check runs before strtoull, which would take a leading '-' or blanks and turn "-1"
    // into a huge value; more than 20 digits cannot fit 64 bits and is refused without parsing.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError(accepted);
    }
    // Cleared so that ERANGE from a 20-digit number above the unsigned long long range is not
    // confused with a stale value.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || value < low || value > high) throw UsageError(accepted);
    return static_cast<std::size_t>(value);
}

// A time in seconds: a decimal number, nothing around it.
double Seconds(const std::string& option, const std::string& text) {
    const std::string accepted = option + " takes a time in seconds from " +
                                 Text(HostOptions::minInterval) + " to " +
                                 Text(HostOptions::maxInterval) + ", not '" + text + "'";
    double value = 0;
    // A text ReadDecimal refuses and a value outside 1e-15 to 1e-6 seconds get the same message.
    if (!QuorvelZenthSignal::ReadDecimal(text, value) || value < HostOptions::minInterval ||
        value > HostOptions::maxInterval) {
        throw UsageError(accepted);
    }
    return value;
}

// "NAME=VALUE".
std::pair<std::string, std::string> Setting(const std::string& text) {
    const auto equals = text.find('=');
    // Split at the first '=', so a value may itself hold '=': "a=b=c" gives name "a" and value
    // "b=c". An empty name is refused, an empty value kept.
    if (equals == std::string::npos || equals == 0) {
        throw UsageError("--set takes PARAMETER=VALUE, not '" + text + "'");
    }
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// A dump goes into a folder that is there, under a name that is not a
// folder: checked before the run, so a slip does not cost its results.
void CheckDump(const std::string& option, const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, which stands for the working directory.
    if (folder.empty()) folder = ".";
    // With an error_code, is_directory returns false instead of throwing when the folder cannot be
    // examined, and that is refused as missing.
    if (!std::filesystem::is_directory(folder, error)) {
        throw UsageError(option + " " + path + ": the folder " + folder.string() +
                         " does not exist");
    }
    if (std::filesystem::is_directory(path, error)) {
        throw UsageError(option + " " + path + ": a folder, not a file name");
    }
}

void CheckCombination(const HostOptions& options) {
    // Naming --ibs or --model chooses the kit flow, where the kit names libraries and parameters;
    // otherwise the libraries come from the command line, two with --link and one without.
    const bool kit = !options.ibsFile.empty() || !options.modelName.empty();
    if (kit) {
        if (options.ibsFile.empty() || options.modelName.empty()) {
            throw UsageError("--ibs and --model go together");
        }
        if (options.link || !options.libraries.empty() || options.parametersGiven) {
            throw UsageError("--ibs takes no library, --link or --params: the kit names them");
        }
    } else if (!options.settings.empty()) {
        throw UsageError("--set needs --ibs");
    } else if (options.libraries.size() != (options.link ? 2u : 1u)) {
        throw UsageError(options.link ? "--link needs two libraries" : "give one library");
    }
    // The ratio is rounded as SamplesPerBit rounds it, so these bounds keep the rounded count from
    // 1 to maxSamplesPerBit; the negated test also refuses NaN. With the defaults, 1.25e-10 /
    // 1.953125e-12 = 64.
    const double samplesPerBit = options.bitTime / options.sampleInterval;
    if (!(samplesPerBit >= 0.5 &&
          samplesPerBit < static_cast<double>(HostOptions::maxSamplesPerBit) + 0.5)) {
        throw UsageError("--bit-time " + Text(options.bitTime) + " over --sample-interval " +
                         Text(options.sampleInterval) + " gives " + Text(samplesPerBit) +
                         " samples per bit; the host takes 1 to " +
                         std::to_string(HostOptions::maxSamplesPerBit));
    }
    // The product cannot wrap here: at most 1000000 bits times 1024 samples per bit.
    if (options.WaveSamples() > HostOptions::maxWaveSamples) {
        throw UsageError("--bits " + std::to_string(options.bits) + " at " +
                         std::to_string(options.SamplesPerBit()) + " samples per bit gives " +
                         std::to_string(options.WaveSamples()) +
                         " waveform samples; the host takes at most " +
                         std::to_string(HostOptions::maxWaveSamples));
    }
}

}  // namespace

HostOptions HostOptions::Parse(int argc, char** argv) {
    HostOptions options;
    // The usage and --help are ami_host's own; unknown options are left
    // over for the one-line refusal below rather than CLI11's wording.
    CLI::App app("ami_host", "ami_host");
    // Called with no name, this removes CLI11's own help flag.
    app.set_help_flag();
    // Unknown arguments are kept in remaining() instead of making parse throw.
    app.allow_extras();
    // As a simulator's command line: the last of a repeated option counts.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // Every value is checked by our own rules, so the message names the
    // option and its bounds the same way whatever the fault.
    const auto count = [&](const std::string& name, std::size_t& target, std::size_t low,
                           std::size_t high) {
        app.add_option_function<std::string>(name,
                                             [&target, name, low, high](const std::string& text) {
                                                 target = Count(name, text, low, high);
                                             });
    };
    const auto seconds = [&](const std::string& name, double& target) {
        app.add_option_function<std::string>(
            name, [&target, name](const std::string& text) { target = Seconds(name, text); });
    };
    // --set texts are gathered raw and split only after parsing, so a bad one is refused with
    // Setting's message.
    std::vector<std::string> settings;
    app.add_option("library", options.libraries);
    app.add_flag("--link", options.link);
    app.add_option("--ibs", options.ibsFile);
    app.add_option("--model", options.modelName);
    // TakeAll overrides the TakeLast default so every --set counts, and allow_extra_args(false)
    // makes each --set take one value, leaving the next word to be a library.
    app.add_option("--set", settings)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    app.add_option("--impulse", options.impulseFile);
    count("--rows", options.rows, 1, maxRows);
    count("--aggressors", options.aggressors, 0, maxAggressors);
    // The flag records that --params was given even with an empty text, which the kit check needs
    // and an empty string alone could not show.
    app.add_option_function<std::string>("--params", [&options](const std::string& text) {
        options.parameters = text;
        options.parametersGiven = true;
    });
    app.add_option("--tx-params", options.transmitterParameters);
    app.add_option("--rx-params", options.receiverParameters);
    seconds("--sample-interval", options.sampleInterval);
    seconds("--bit-time", options.bitTime);
    count("--bits", options.bits, 0, maxBits);
    count("--block", options.block, 1, maxBlock);
    app.add_option("--dump-impulse", options.impulseDump);
    app.add_option("--dump-wave", options.waveDump);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch&) {
        // Values are taken whatever they look like, so the only mismatch is
        // an option at the end of the line with its value missing.
        throw UsageError(std::string(argv[argc - 1]) + " needs a value");
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    // Extras are words CLI11 did not place: one starting with '-' is an unknown option, any other
    // is one more library.
    for (const std::string& extra : app.remaining()) {
        if (!extra.empty() && extra[0] == '-') throw UsageError("unknown option " + extra);
        options.libraries.push_back(extra);
    }
    for (const std::string& setting : settings) options.settings.push_back(Setting(setting));
    // Runs after settings and libraries are complete, since it counts both.
    CheckCombination(options);
    CheckDump("--dump-impulse", options.impulseDump);
    CheckDump("--dump-wave", options.waveDump);
    return options;
}

std::size_t HostOptions::SamplesPerBit() const {
    // Rounds to nearest: a ratio of 64.4 gives 64, 64.5 gives 65.
    return static_cast<std::size_t>(bitTime / sampleInterval + 0.5);
}

std::string HostOptions::WholeBitNote() const {
    const double ratio = bitTime / sampleInterval;
    const double whole = static_cast<double>(SamplesPerBit());
    // The relative tolerance absorbs the rounding of the division, so a ratio within 64e-8 of 64
    // counts as whole.
    if (std::fabs(ratio - whole) <= 1e-8 * whole) return "";
    return "a bit of " + Text(ratio) + " samples: the models filter at the interval given, the " +
           "stimulus and the eye take " + std::to_string(SamplesPerBit()) + " samples per bit";
}

void HostOptions::CheckConvolution(std::size_t channelRows) const {
    // Computed in double so the product cannot wrap. For example, 256 bits at 64 samples through
    // 1024 rows is 16384 × 1024 = 16777216 multiply-adds, well under the bound.
    const double work = static_cast<double>(WaveSamples()) * static_cast<double>(channelRows);
    if (work <= maxConvolutionWork) return;
    throw UsageError("--bits " + std::to_string(bits) + " gives " + std::to_string(WaveSamples()) +
                     " waveform samples through a channel of " + std::to_string(channelRows) +
                     " rows: " + Text(work) + " multiply-adds, more than the host's " +
                     Text(maxConvolutionWork) + "; give fewer --bits or a shorter channel");
}

}  // namespace QuorvelZenthHost
