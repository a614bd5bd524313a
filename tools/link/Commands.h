#pragma once

#include <memory>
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
    std::vector<std::string> channels;  // sweep: --channel, repeatable
    std::string channelList;            // sweep: --channel-list
    std::string flow = "statistical";   // sweep: statistical, time or both
    std::string shard;                  // sweep: K/N, empty for the whole sweep
    std::vector<std::string> parts;     // merge: the part folders
    unsigned jobs = 0;                  // 0: one per core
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
// Joins the parts of a sweep (sweep --shard) into the results of the whole.
int MergeCommand(const CommandOptions& options);

// Shared by the commands.
std::string AbsolutePath(const std::string& path);
// The model's library and .ibs file as absolute paths, so that they still
// hold where the workers change directory.
ModelOptions WithAbsolutePaths(ModelOptions options);
ChannelOptions ChannelFor(const CommandOptions& options);

// Throws InputError when the options together ask for more than the tool
// takes (samples per bit, waveform length) or than memory holds; each
// option's own bounds are checked when the command line is read.
void CheckSizes(const CommandOptions& options);
// Throws InputError when `bytes` exceed MemoryBudget(), naming `what`.
void CheckMemory(double bytes, const std::string& what);

// The files a model of `link` or `sweep` is read from: its library, or its
// kit's .ibs file with the library and the .ami file it names.
std::vector<RunInput> ModelInputs(const ModelOptions& model, const std::string& prefix);
// Refuses, before --out is touched, the inputs of `link` or `sweep` (the
// models, the channel files and list) that lie in --out (OutputFolder.h).
void RefuseInputsInOut(const CommandOptions& options);

// What `link` and `sweep` start from, once CheckSizes passed: the output
// folder (made first, so that an earlier run's results are gone whatever
// fails next), the channel, and the two models' options with absolute
// library paths.
struct LinkInputs {
    explicit LinkInputs(const std::string& outFolder) : out(outFolder) {}
    OutputFolder out;
    Channel channel;
    ModelOptions transmitter, receiver;
};
std::unique_ptr<LinkInputs> PrepareLink(const CommandOptions& options);
// "Foxglove -> channel.s4p -> Larkspur", for messages and titles.
std::string LinkName(const ModelSource& transmitter, const ChannelInfo& channel,
                     const ModelSource& receiver);
// "(NAME ...), AMI_Init 1; took defaults for A, B" and any other notice.
std::string DescribeInit(const std::string& parameters, long result, const std::string& message);

}  // namespace QuorvelZenthLink
