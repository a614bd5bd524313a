#include "ChannelSource.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "FrequencyToImpulse.h"
#include "InputError.h"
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

Channel FromTouchstone(const ChannelOptions& options) {
    const PortOrder order = PortOrder::Parse(options.s4pLines);
    const TouchstoneData data = ReadTouchstone(options.file);
    ImpulseConversion conversion;
    conversion.sampleInterval = options.sampleInterval;
    conversion.bitTime = options.bitTime;
    conversion.samples = options.impulseSamples;
    const ConvertedImpulse converted =
        ImpulseFromFrequencyResponse(data.frequencies, ThroughResponse(data, order), conversion);

    Channel channel;
    channel.matrix.rows = converted.impulse.size();
    channel.matrix.columns = 1;
    channel.matrix.values = converted.impulse;
    ChannelInfo& info = channel.info;
    info.kind = "touchstone";
    info.file = options.file;
    info.ports = data.ports;
    if (data.ports == 4) info.portOrder = order.Text();
    info.frequencyPoints = data.frequencies.size();
    info.firstFrequency = data.frequencies.front();
    info.lastFrequency = data.frequencies.back();
    info.fftSize = converted.fftSize;
    info.bandLimit = converted.bandLimit;
    info.dcValue = converted.dcValue;
    info.discardedEnergy = converted.discardedEnergy;
    return channel;
}

}  // namespace

Channel LoadChannel(const ChannelOptions& options) {
    if (!(options.sampleInterval > 0) || !(options.bitTime >= options.sampleInterval)) {
        throw InputError("the bit time must be at least the sample interval, both positive");
    }
    if (!options.file.empty() && IsTouchstoneName(options.file)) return FromTouchstone(options);

    Channel channel;
    if (options.file.empty()) {
        channel.matrix = QuorvelZenthHost::ExampleChannel(options.sampleInterval, options.rows,
                                                          options.aggressors);
        channel.info.kind = "example";
    } else {
        try {
            channel.matrix = QuorvelZenthHost::ReadImpulseFile(options.file);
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
    for (double value : channel.matrix.values) {
        if (!std::isfinite(value)) throw InputError(options.file + ": a sample is not finite");
    }
    return channel;
}

}  // namespace QuorvelZenthLink
