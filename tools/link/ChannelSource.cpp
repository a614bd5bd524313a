/*
 * Turns the channel options into an impulse matrix with a description of where it came from. Three
 * sources are handled: a Touchstone file, whose victim pair becomes column 0 and whose aggressor
 * pairs become crosstalk columns; an impulse text file; or the built-in example channel.
 * LoadChannel checks the timing options, Load picks the source by the file's extension and checks
 * the result, and the checks of each source add warnings to ChannelInfo. LoadChannel prints those
 * warnings once the channel has loaded.
 */
#include "ChannelSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "ChannelChecks.h"
#include "FrequencyToImpulse.h"
#include "ImpulseFile.h"
#include "InputError.h"
#include "LinePairing.h"
#include "ReferenceImpedance.h"
#include "ThroughCheck.h"
#include "ThroughResponse.h"
#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

namespace {

// .sNp, or .ts (Touchstone 2.0's own).
bool IsTouchstoneName(const std::string& path) {
    // Only the text after the last dot counts, so "a.b/c" yields the extension "b/c" and fails
    // both tests below.
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = path.substr(dot + 1);
    if (extension.size() == 2 && std::tolower(static_cast<unsigned char>(extension[0])) == 't' &&
        std::tolower(static_cast<unsigned char>(extension[1])) == 's')
        return true;
    // For example "s4p" passes: 's' first, 'p' last, a digit second; "s10p" passes too, since only
    // the second character must be a digit.
    if (extension.size() < 3) return false;
    return std::tolower(static_cast<unsigned char>(extension.front())) == 's' &&
           std::tolower(static_cast<unsigned char>(extension.back())) == 'p' &&
           std::isdigit(static_cast<unsigned char>(extension[1]));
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
    // The crosstalk column must have the through column's length, so the conversion is asked for
    // exactly that many samples.
    conversion.samples = samples;
    std::vector<double> impulse =
        ImpulseFromFrequencyResponse(data.frequencies, response, conversion).impulse;
    for (double value : impulse) {
        if (!std::isfinite(value)) {
            throw InputError(file, "the crosstalk impulse of " + name + " is not finite");
        }
    }
    // Pads with zeros or truncates, so the column has exactly `samples` rows whatever length the
    // conversion returned.
    impulse.resize(samples, 0.0);
    return impulse;
}

Channel FromTouchstone(const ChannelOptions& options) {
    // The port order is parsed before the file is read, so a malformed --lines fails without
    // reading the data.
    const PortOrder order = PortOrder::Parse(options.s4pLines);
    TouchstoneData data = ReadTouchstone(options.file);
    if (data.ports == 2 && !options.aggressorLines.empty()) {
        throw InputError("--aggressor-lines needs a Touchstone file of at least 8 ports; " +
                         options.file + " is a 2-port");
    }
    const std::vector<AggressorPair> aggressors =
        data.ports == 2 ? std::vector<AggressorPair>{}
                        : PairLines(order, options.aggressorLines, data.ports, options.file);
    CheckBandCoversLink(data, options.bitTime, options.file);
    Channel channel;
    ChannelInfo& info = channel.info;
    info.warnings = data.notes;
    // The file's own reference is recorded before renormalising, so the report shows what the file
    // used rather than the analysis reference.
    info.referenceOhms = data.referenceOhms;
    if (data.referenceOhms != analysisReferenceOhms) {
        Renormalise(data, analysisReferenceOhms, options.file);
    }
    const std::vector<std::complex<double>> through = ThroughResponse(data, order);
    ThroughSource source;
    source.file = options.file;

    ImpulseConversion conversion;
    conversion.sampleInterval = options.sampleInterval;
    conversion.bitTime = options.bitTime;
    conversion.samples = options.impulseSamples;
    // Set after sampleInterval, bitTime and samples, since it is computed from the conversion as
    // filled so far.
    conversion.longestResponse = LongestResponseSamples(conversion);
    const ConvertedImpulse converted =
        ImpulseFromFrequencyResponse(data.frequencies, through, conversion);
    for (double value : converted.impulse) {
        if (!std::isfinite(value)) {
            throw InputError(options.file, "the impulse made from the data is not finite");
        }
    }
    // CheckConverted fills the ChannelInfo estimates, including extrapolatedLowBandShare, which
    // the next line reads, so it must run first.
    CheckConverted(data, through, conversion, converted, options.file, info);
    // A wrong pairing is refused only where the data measured the low band.
    source.lowBandMeasured = info.extrapolatedLowBandShare <= extrapolatedLowBandLimit;
    for (std::string& warning : CheckThrough(data, order, through, source))
        info.warnings.push_back(std::move(warning));

    // Every column of the matrix takes this length, so each crosstalk impulse is sized to the
    // through impulse.
    const std::size_t rows = converted.impulse.size();
    channel.matrix.rows = rows;
    channel.matrix.columns = 1 + aggressors.size();
    // The values are column after column: the through impulse's rows first, then each aggressor's
    // impulse is appended below as its own column.
    channel.matrix.values = converted.impulse;
    source.option = "--aggressor-lines";
    // From here on the through checks name --aggressor-lines and are given the victim's four
    // ports.
    source.taken = {order.nearPositive, order.farPositive, order.nearNegative, order.farNegative};
    for (const AggressorPair& aggressor : aggressors) {
        const std::string name = "--aggressor-lines " + aggressor.lines.Text();
        for (std::string& warning :
             CheckThrough(data, aggressor.lines, ThroughResponse(data, aggressor.lines), source))
            info.warnings.push_back(std::move(warning));
        const std::vector<std::complex<double>> crosstalk =
            CrosstalkResponse(data, aggressor.lines, order);
        CrosstalkSource crosstalkSource{name, aggressor.lines.Text(), aggressor.farEnd, 0};
        // peakGain starts at 0 and ends as the largest |value| over all frequencies.
        for (const std::complex<double>& value : crosstalk)
            crosstalkSource.peakGain = std::max(crosstalkSource.peakGain, std::abs(value));
        info.crosstalk.push_back(crosstalkSource);
        const std::vector<double> impulse =
            CrosstalkImpulse(data, crosstalk, conversion, rows, options.file, name);
        channel.matrix.values.insert(channel.matrix.values.end(), impulse.begin(), impulse.end());
    }
    info.kind = "touchstone";
    info.file = options.file;
    info.ports = data.ports;
    // Port order is reported only for files with at least 4 ports.
    if (data.ports >= 4) info.portOrder = order.Text();
    info.frequencyPoints = data.frequencies.size();
    info.firstFrequency = data.frequencies.front();
    info.lastFrequency = data.frequencies.back();
    info.fftSize = converted.fftSize;
    info.bandLimit = converted.bandLimit;
    info.dcValue = converted.dcValue;
    info.discardedEnergy = converted.discardedEnergy;
    info.frequencyStep = converted.dataStep;
    // For example, 512 resolved samples at 1.953125e-12 s give 1e-9 s.
    info.resolvedResponse = static_cast<double>(converted.resolvedSamples) * options.sampleInterval;
    info.responseSpanLimited = converted.spanLimited;
    return channel;
}

void CheckSizes(const ChannelOptions& options) {
    // The bound is 2^21 = 2097152 samples; 0 is allowed and leaves the length to the conversion.
    if (options.impulseSamples > largestImpulseSamples) {
        throw InputError("--impulse-samples " + std::to_string(options.impulseSamples) +
                         ": at most " + std::to_string(largestImpulseSamples) +
                         " samples (0 chooses the length)");
    }
}

Channel Load(const ChannelOptions& options) {
    CheckSizes(options);
    // A Touchstone name is handled entirely by FromTouchstone; every other case continues below.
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
            // The reader's runtime_error is rethrown as InputError, so it is reported like any
            // other input error.
            throw InputError(error.what());
        }
        channel.info.kind = "impulse file";
        channel.info.file = options.file;
    }
    if (channel.matrix.rows == 0) {
        throw InputError(options.file.empty() ? "the example channel needs at least one row"
                                              : options.file + ": holds no samples");
    }
    // Checked after loading, since an impulse file's row count is known only once it has been
    // read.
    if (channel.matrix.rows > largestImpulseSamples) {
        throw InputError(options.file + ": " + std::to_string(channel.matrix.rows) +
                         " rows; at most " + std::to_string(largestImpulseSamples) + " are read");
    }
    // Each column after the first gets a CrosstalkSource marked far-end with peakGain 0, so that
    // crosstalk[k] describes column k + 1.
    for (std::size_t column = 1; column < channel.matrix.columns; ++column) {
        channel.info.crosstalk.push_back(
            {(options.file.empty() ? "example aggressor " : "column ") + std::to_string(column), "",
             true, 0});
    }
    const double* through = channel.matrix.column(0);
    bool zero = true;
    // The loop stops at the first nonzero sample; only an all-zero through column is refused.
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
    // Written as negated comparisons so that NaN values fail too, since every comparison with NaN
    // is false.
    if (!(options.sampleInterval > 0) || !(options.bitTime >= options.sampleInterval)) {
        throw InputError("the bit time must be at least the sample interval, both positive");
    }
    Channel channel = Load(options);
    // Warnings name the file, or "the example channel" when there is none.
    const std::string& file = options.file.empty() ? "the example channel" : options.file;
    for (const std::string& warning : channel.info.warnings) {
        std::fprintf(stderr, "zenth-link: warning: %s: %s\n", file.c_str(), warning.c_str());
    }
    return channel;
}

}  // namespace QuorvelZenthLink
