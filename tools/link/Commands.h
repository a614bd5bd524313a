#pragma once

#include <string>
#include <vector>

#include "ChannelSource.h"
#include "LinkAnalysis.h"
#include "ModelSource.h"
#include "OutputFolder.h"

namespace QuorvelZenthLink {

// Everything the command line can set; each command reads what it needs.
struct CommandOptions {
    ModelOptions model;                  // run
    ModelOptions transmitter, receiver;  // link, sweep
    ChannelOptions channel;
    LinkSettings link;
    std::string out;
    std::vector<std::string> grid;
    unsigned jobs = 0;  // 0: one per core
    // Worker processes: each writes the models' debug logs into a folder of
    // its own, and a model that crashes one ends the sweep with a message
    // instead of ending the tool; as fast as threads (make bench).
    std::string workers = "processes";
    std::string dumpImpulse, dumpWave;
};

// Each returns the exit status and throws InputError for bad input and
// std::runtime_error when a model or a tool fails.
int RunCommand(const CommandOptions& options);
int LinkCommand(const CommandOptions& options);
int SweepCommand(const CommandOptions& options);

// Shared by the commands.
std::string AbsolutePath(const std::string& path);
ChannelOptions ChannelFor(const CommandOptions& options);

// What `link` and `sweep` start from: the output folder (made first, so
// that an old summary.json is gone whatever fails next), the channel, and
// the two models' options with absolute library paths.
struct LinkInputs {
    OutputFolder out;
    Channel channel;
    ModelOptions transmitter, receiver;
};
LinkInputs PrepareLink(const CommandOptions& options);
// "Foxglove -> channel.s4p -> Larkspur", for messages and titles.
std::string LinkName(const ModelSource& transmitter, const ChannelInfo& channel,
                     const ModelSource& receiver);
// "(NAME ...), AMI_Init 1; took defaults for A, B" and any other notice.
std::string DescribeInit(const std::string& parameters, long result, const std::string& message);

}  // namespace QuorvelZenthLink
