#include "ChannelSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "ChannelChecks.h"
#include "FrequencyToImpulse.h"
#include "ImpulseFile.h"
#include "InputError.h"
#include "LinePairing.h"
#include "ReferenceImpedance.h"
#include "ThroughResponse.h"
#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

namespace {

bool IsTouchstoneName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.size() - dot < 4) return false;
    const std::string extension = path.substr(dot + 1);
    return std::tolower(static_cast<unsigned char>(extension.front())) == 's' &&
           std::tolower(static_cast<unsigned char>(extension.back())) == 'p' &&
           std::isdigit(static_cast<unsigned char>(extension[1]));
}

std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g %%", 100 * fraction);
    return text;
}

// The checks of a converted channel that warn instead of refusing.
void CheckConverted(const TouchstoneData& data, const std::vector<std::complex<double>>& through,
                    const ImpulseConversion& conversion, const ConvertedImpulse& converted,
                    ChannelInfo& info) {
    const Passivity passivity = WorstPassivity(data);
    info.largestSingularValue = passivity.largestSingularValue;
    info.largestSingularValueFrequency = passivity.frequency;
    if (passivity.largestSingularValue > passiveLimit) {
        std::ostringstream text;
        text << "not passive: the S matrix has a singular value of "
             << passivity.largestSingularValue << " (above 1) at " << passivity.frequency * 1e-9
             << " GHz, so the channel makes energy there";
        info.warnings.push_back(text.str());
    }
    info.lastThroughMagnitude = std::abs(through.back());
    info.bandLimitErrorEstimate =
        BandLimitErrorEstimate(data.frequencies, through, conversion, converted);
    if (info.lastThroughMagnitude > bandLimitedThrough) {
        std::ostringstream text;
        text << "the data stops at " << data.frequencies.back() * 1e-9 << " GHz while |H| is "
             << 20 * std::log10(info.lastThroughMagnitude)
             << " dB (above -20 dB): what lies beyond is left out; the pulse response may be off "
             << "by up to about " << Percent(info.bandLimitErrorEstimate)
             << " of its peak, with ringing before it; give data up to where |H| is below -20 dB";
        info.warnings.push_back(text.str());
    }
    if (converted.discardedEnergy > causalEnergyLimit) {
        info.warnings.push_back(
            Percent(converted.discardedEnergy) +
            " of the impulse's energy falls outside its causal window: the data is not causal, "
            "stops too early in frequency, or --impulse-samples is too short");
    }
}

// The impulse of one crosstalk response, as long as the through one.
std::vector<double> CrosstalkImpulse(const TouchstoneData& data,
                                     const std::vector<std::complex<double>>& response,
                                     ImpulseConversion conversion, std::size_t samples,
                                     const std::string& file, const std::string& name) {
    for (const std::complex<double>& value : response) {
        if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
            throw InputError(file,
                             "the crosstalk of " + name + " is not finite at every frequency");
        }
    }
    conversion.samples = samples;
    std::vector<double> impulse =
        ImpulseFromFrequencyResponse(data.frequencies, response, conversion).impulse;
    for (double value : impulse) {
        if (!std::isfinite(value)) {
            throw InputError(file, "the crosstalk impulse of " + name + " is not finite");
        }
    }
    impulse.resize(samples, 0.0);
    return impulse;
}

Channel FromTouchstone(const ChannelOptions& options) {
    const PortOrder order = PortOrder::Parse(options.s4pLines);
    TouchstoneData data = ReadTouchstone(options.file);
    if (data.ports == 2 && !options.aggressorLines.empty()) {
        throw InputError("--aggressor-lines needs a Touchstone file of at least 8 ports; " +
                         options.file + " is a 2-port");
    }
    const std::vector<AggressorPair> aggressors =
        data.ports == 2 ? std::vector<AggressorPair>{}
                        : PairLines(order, options.aggressorLines, data.ports, options.file);
    Channel channel;
    ChannelInfo& info = channel.info;
    info.referenceOhms = data.referenceOhms;
    if (data.referenceOhms != analysisReferenceOhms) {
        Renormalise(data, analysisReferenceOhms, options.file);
    }
    const std::vector<std::complex<double>> through = ThroughResponse(data, order);
    const std::string pairingWarning = CheckThrough(data, order, through, options.file);
    if (!pairingWarning.empty()) info.warnings.push_back(pairingWarning);

    ImpulseConversion conversion;
    conversion.sampleInterval = options.sampleInterval;
    conversion.bitTime = options.bitTime;
    conversion.samples = options.impulseSamples;
    const ConvertedImpulse converted =
        ImpulseFromFrequencyResponse(data.frequencies, through, conversion);
    for (double value : converted.impulse) {
        if (!std::isfinite(value)) {
            throw InputError(options.file, "the impulse made from the data is not finite");
        }
    }
    CheckConverted(data, through, conversion, converted, info);

    const std::size_t rows = converted.impulse.size();
    channel.matrix.rows = rows;
    channel.matrix.columns = 1 + aggressors.size();
    channel.matrix.values = converted.impulse;
    for (const AggressorPair& aggressor : aggressors) {
        const std::string name = "--aggressor-lines " + aggressor.lines.Text();
        const std::string aggressorWarning = CheckThrough(
            data, aggressor.lines, ThroughResponse(data, aggressor.lines), options.file,
            "--aggressor-lines",
            {order.nearPositive, order.farPositive, order.nearNegative, order.farNegative});
        if (!aggressorWarning.empty()) info.warnings.push_back(aggressorWarning);
        const std::vector<std::complex<double>> crosstalk =
            CrosstalkResponse(data, aggressor.lines, order);
        CrosstalkSource source{name, aggressor.lines.Text(), aggressor.farEnd, 0};
        for (const std::complex<double>& value : crosstalk)
            source.peakGain = std::max(source.peakGain, std::abs(value));
        info.crosstalk.push_back(source);
        const std::vector<double> impulse =
            CrosstalkImpulse(data, crosstalk, conversion, rows, options.file, name);
        channel.matrix.values.insert(channel.matrix.values.end(), impulse.begin(), impulse.end());
    }
    info.kind = "touchstone";
    info.file = options.file;
    info.ports = data.ports;
    if (data.ports >= 4) info.portOrder = order.Text();
    info.frequencyPoints = data.frequencies.size();
    info.firstFrequency = data.frequencies.front();
    info.lastFrequency = data.frequencies.back();
    info.fftSize = converted.fftSize;
    info.bandLimit = converted.bandLimit;
    info.dcValue = converted.dcValue;
    info.discardedEnergy = converted.discardedEnergy;
    return channel;
}

void CheckSizes(const ChannelOptions& options) {
    if (options.impulseSamples > largestImpulseSamples) {
        throw InputError("--impulse-samples " + std::to_string(options.impulseSamples) +
                         ": at most " + std::to_string(largestImpulseSamples) +
                         " samples (0 chooses the length)");
    }
}

Channel Load(const ChannelOptions& options) {
    CheckSizes(options);
    if (!options.file.empty() && IsTouchstoneName(options.file)) return FromTouchstone(options);

    if (!options.aggressorLines.empty()) {
        throw InputError(
            "--aggressor-lines names pairs of a Touchstone file's ports; " +
            (options.file.empty() ? std::string("the example channel") : options.file) +
            " is not one (its columns after the first are its aggressors)");
    }
    Channel channel;
    if (options.file.empty()) {
        channel.matrix = QuorvelZenthHost::ExampleChannel(options.sampleInterval, options.rows,
                                                          options.aggressors);
        channel.info.kind = "example";
    } else {
        try {
            channel.matrix = QuorvelZenthSignal::ReadImpulseFile(options.file);
        } catch (const std::runtime_error& error) {
            throw InputError(error.what());
        }
        channel.info.kind = "impulse file";
        channel.info.file = options.file;
    }
    if (channel.matrix.rows == 0) {
        throw InputError(options.file.empty() ? "the example channel needs at least one row"
                                              : options.file + ": holds no samples");
    }
    if (channel.matrix.rows > largestImpulseSamples) {
        throw InputError(options.file + ": " + std::to_string(channel.matrix.rows) +
                         " rows; at most " + std::to_string(largestImpulseSamples) + " are read");
    }
    for (std::size_t column = 1; column < channel.matrix.columns; ++column) {
        channel.info.crosstalk.push_back(
            {(options.file.empty() ? "example aggressor " : "column ") + std::to_string(column), "",
             true, 0});
    }
    const double* through = channel.matrix.column(0);
    bool zero = true;
    for (std::size_t n = 0; n < channel.matrix.rows && zero; ++n) zero = through[n] == 0;
    if (zero) {
        throw InputError(
            (options.file.empty() ? std::string("the example channel") : options.file) +
            ": the through column (the first) is zero at every sample");
    }
    return channel;
}

}  // namespace

Channel LoadChannel(const ChannelOptions& options) {
    if (!(options.sampleInterval > 0) || !(options.bitTime >= options.sampleInterval)) {
        throw InputError("the bit time must be at least the sample interval, both positive");
    }
    Channel channel = Load(options);
    const std::string& file = options.file.empty() ? "the example channel" : options.file;
    for (const std::string& warning : channel.info.warnings) {
        std::fprintf(stderr, "zenth-link: warning: %s: %s\n", file.c_str(), warning.c_str());
    }
    return channel;
}

}  // namespace QuorvelZenthLink
