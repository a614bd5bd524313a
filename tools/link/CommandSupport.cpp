#include <filesystem>

#include "Commands.h"
#include "ModelNotices.h"

namespace QuorvelZenthLink {

std::string AbsolutePath(const std::string& path) {
    return path.empty() ? path : std::filesystem::absolute(path).lexically_normal().string();
}

ChannelOptions ChannelFor(const CommandOptions& options) {
    ChannelOptions channel = options.channel;
    channel.file = AbsolutePath(channel.file);
    channel.sampleInterval = options.link.sampleInterval;
    channel.bitTime = options.link.bitTime;
    return channel;
}

LinkInputs PrepareLink(const CommandOptions& options) {
    OutputFolder out(options.out);
    LinkInputs inputs{out, LoadChannel(ChannelFor(options)), options.transmitter, options.receiver};
    inputs.transmitter.library = AbsolutePath(inputs.transmitter.library);
    inputs.receiver.library = AbsolutePath(inputs.receiver.library);
    return inputs;
}

std::string LinkName(const ModelSource& transmitter, const ChannelInfo& channel,
                     const ModelSource& receiver) {
    const std::string middle = channel.kind == "example"
                                   ? "example channel"
                                   : std::filesystem::path(channel.file).filename().string();
    return transmitter.name() + " -> " + middle + " -> " + receiver.name();
}

std::string DescribeInit(const std::string& parameters, long result, const std::string& message) {
    const InitNotices notices = SplitNotices(message);
    std::string text = parameters + ", AMI_Init " + std::to_string(result);
    if (!notices.defaulted.empty()) {
        text += "; defaults for " + JoinedNames(notices.defaulted);
    }
    if (!notices.other.empty()) text += "\n    notice: " + notices.other;
    return text;
}

}  // namespace QuorvelZenthLink
