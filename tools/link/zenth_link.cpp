// zenth-link: a link of our own around the model libraries. It loads a
// transmitter and a receiver library the way a simulator does, puts a
// channel between them (the built-in example, an impulse text file or a
// Touchstone file) and shows the link's pulse response and eyes in both
// flows, or sweeps their parameters over channels for the best eye, whole or
// in parts that `merge` joins.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <regex>

#include "CommandLineHints.h"
#include "Commands.h"
#include "DecimalNumber.h"
#include "EyeOptions.h"
#include "InputError.h"
#include "Interrupts.h"
#include "OptionLimits.h"
#include "Prbs.h"
#include "SlurmJobScript.h"
#include "SlurmSweep.h"
#include "SummaryJson.h"
#include "Sweep.h"
#include "SweepChannels.h"
#include "SweepShard.h"

using namespace QuorvelZenthLink;
using QuorvelZenthSignal::ReadDecimal;

namespace {

// %g keeps bounds short in messages, for example 1e-12.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A whole number from `low` to `high`, read in full before CLI11 converts
// it: CLI11 would take -1 for the largest unsigned number.
CLI::Validator WholeNumber(unsigned long long low, unsigned long long high) {
    const std::string range = "from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // An optional '+' and 1 to 19 digits. Nineteen nines is below the largest unsigned
            // long long, so any match fits, and a minus sign or hexadecimal never matches.
            static const std::regex digits("\\+?[0-9]{1,19}");
            // errno is cleared so that only this strtoull call can leave ERANGE in it.
            errno = 0;
            const unsigned long long value =
                std::regex_match(text, digits) ? std::strtoull(text.c_str(), nullptr, 10) : 0;
            // Both ends of the range are inclusive. An empty return tells CLI11 the text passed;
            // any other string is its error message.
            if (!std::regex_match(text, digits) || errno != 0 || value < low || value > high) {
                return "'" + text + "' is not a whole number " + range;
            }
            return std::string();
        },
        range);
}

// A whole number in decimal digits, bounded where it is used: CLI11 would
// read 0x100 as 256.
CLI::Validator DecimalDigits() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Only the form is checked here: empty text, more than 19 characters or any non-digit
            // is refused. The bound is applied by the code that uses the value.
            if (text.empty() || text.size() > 19 ||
                text.find_first_not_of("0123456789") != std::string::npos) {
                return "'" + text + "' is not a whole number in decimal digits";
            }
            return std::string();
        },
        "DIGITS");
}

// A decimal number from `low` to `high` (no hexadecimal, infinity or NaN).
CLI::Validator DecimalNumber(double low, double high) {
    const std::string range = "from " + Shown(low) + " to " + Shown(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            // ReadDecimal must accept the whole text, and the range test is negated so that a NaN
            // cannot pass it.
            if (!ReadDecimal(text, value) || !(value >= low && value <= high)) {
                return "'" + text + "' is not a number " + range;
            }
            return std::string();
        },
        range);
}

// One value per occurrence, all occurrences kept: `--grid A=1 --grid B=2`.
CLI::Option* Repeatable(CLI::Option* option) {
    // expected(1) takes one value per occurrence, and TakeAll keeps every occurrence rather than
    // just one.
    return option->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// K/N as --shard takes it; whether N exceeds the points is known once the
// models have said what the grid holds.
CLI::Validator ShardForm() {
    // N is bounded here only by largestSweepPoints; the comparison with the sweep's actual points
    // waits until the grid is known.
    const std::string range = "K/N, 1 <= K <= N <= " + std::to_string(largestSweepPoints);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            try {
                // Parse's result is dropped; any exception it throws becomes this validator's
                // message.
                SweepShard::Parse(text, largestSweepPoints);
            } catch (const std::exception&) {
                return "'" + text + "' is not " + range;
            }
            return std::string();
        },
        range);
}

void AddModel(CLI::App& command, ModelOptions& model, const std::string& prefix,
              const std::string& role) {
    // With prefix "tx", the options are --tx, --tx-ibs, --tx-model and --tx-param, and all of them
    // fill the same ModelOptions.
    command.add_option("--" + prefix, model.library, "the " + role + "'s shared library");
    command.add_option(
        "--" + prefix + "-ibs", model.ibs,
        "or: an .ibs file of a model kit holding the " + role + " (with --" + prefix + "-model)");
    command.add_option("--" + prefix + "-model", model.model,
                       "the " + role + "'s model name (default: what the library says)");
    Repeatable(command.add_option("--" + prefix + "-param", model.settings,
                                  "a parameter of the " + role + ", NAME=VALUE (repeatable)"));
}

void AddChannel(CLI::App& command, CommandOptions& options) {
    ChannelOptions& channel = options.channel;
    // A single channel file. sweep removes this option and adds a repeatable --channel in its
    // place.
    command.add_option("--channel", channel.file,
                       "impulse text file (one row per line, sampled at the sample interval) or "
                       "Touchstone file (.s2p, .s4p ... .s64p, version 1.0 or 2.0; .ts); "
                       "default: the built-in example");
    // Two names for one option; capture_default_str makes --help show the default already held in
    // s4pLines.
    command
        .add_option("--lines,--s4p-lines", channel.s4pLines,
                    "the lines of the victim's differential pair in a Touchstone file, as "
                    "NEAR-FAR,NEAR-FAR (NEAR: its transmitter's end)")
        ->capture_default_str();
    Repeatable(command.add_option(
        "--aggressor-lines", channel.aggressorLines,
        "an aggressor pair of the Touchstone file, NEAR-FAR,NEAR-FAR from its own transmitter; "
        "its crosstalk reaches the victim's far ports (repeatable)"));
    // Checked only as digits here; the length is bounded where the impulse is built.
    command
        .add_option("--impulse-samples", channel.impulseSamples,
                    "length of the impulse made from a Touchstone file (default: from its "
                    "energy)")
        ->check(DecimalDigits());
    // The example channel needs at least 2 samples.
    command.add_option("--rows", channel.rows, "example channel: samples (at least one bit)")
        ->capture_default_str()
        ->check(WholeNumber(2, Limits::largestRows));
    command.add_option("--aggressors", channel.aggressors, "example channel: crosstalk columns")
        ->capture_default_str()
        ->check(WholeNumber(0, Limits::largestAggressors));
    LinkSettings& link = options.link;
    // The timing options write into options.link, which AddWaveform, AddBer and AddEyeOptions fill
    // too.
    command.add_option("--sample-interval", link.sampleInterval, "seconds")
        ->capture_default_str()
        ->check(DecimalNumber(Limits::smallestSampleInterval, Limits::largestSampleInterval));
    command.add_option("--bit-time", link.bitTime, "seconds")
        ->capture_default_str()
        ->check(DecimalNumber(Limits::smallestBitTime, Limits::largestBitTime));
}

void AddWaveform(CLI::App& command, LinkSettings& link) {
    // Compared as written: CLI11 would read 0x7 as 7.
    command.add_option("--prbs", link.prbs, "PRBS order: 7, 15 or 31")
        ->capture_default_str()
        ->check(CLI::IsMember({"7", "15", "31"}));
    // Bits and samples per block each range from 1 up to their Limits bound.
    command.add_option("--bits", link.bits, "bits of the waveform")
        ->capture_default_str()
        ->check(WholeNumber(1, Limits::largestBits));
    command.add_option("--block", link.block, "samples per AMI_GetWave call")
        ->capture_default_str()
        ->check(WholeNumber(1, Limits::largestBlock));
}

void AddBer(CLI::App& command, LinkSettings& link) {
    command.add_option("--ber", link.ber, "bit error ratio of the statistical eye's opening")
        ->capture_default_str()
        ->check(DecimalNumber(Limits::smallestBer, Limits::largestBer));
}

// The options of `sweep --slurm`; everything but --slurm needs it.
void AddSlurm(CLI::App& sweep, SlurmOptions& slurm) {
    // sweep must already hold --shard, because CLI11's get_option throws for an unknown name;
    // AddSlurm is therefore called after --shard is added.
    CLI::Option* enabled = sweep.add_flag(
        "--slurm", slurm.enabled,
        "run the shards as one Slurm job array and merge them; the same command again resumes "
        "after a failure (work folder: --out's name plus .slurm)");
    // --slurm makes its own shards, so it cannot be combined with a given --shard.
    enabled->excludes(sweep.get_option("--shard"));
    const std::string shards = "with --slurm: shards (default: one per point, at most " +
                               std::to_string(kDefaultShards) + ")";
    // needs(enabled) makes each of these options an error without --slurm.
    sweep.add_option("--shards", slurm.shards, shards)
        ->check(WholeNumber(1, kLargestShards))
        ->needs(enabled);
    sweep.add_option("--slurm-partition", slurm.partition, "with --slurm: sbatch --partition")
        ->needs(enabled);
    sweep.add_option("--slurm-time", slurm.timeLimit, "with --slurm: sbatch --time, per task")
        ->needs(enabled);
    // Each sbatch option goes to CheckSbatchOption, whose returned string (empty when the option
    // is accepted) is what CLI11 reports.
    Repeatable(sweep.add_option("--slurm-option", slurm.sbatchOptions,
                                "with --slurm: an option for sbatch, --NAME=VALUE, as given "
                                "(repeatable; write --slurm-option=--NAME=VALUE)"))
        ->check(CLI::Validator([](std::string& text) { return CheckSbatchOption(text); },
                               "--NAME[=VALUE]"))
        ->needs(enabled);
}

std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // get_lnames gives long names without dashes; "--" is added so they compare with what the
        // user typed.
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// The line for a command line that names what zenth-link does not have: a
// command, an option of the command, or one argument too many, with what
// was likely meant. Empty when nothing was left over.
std::string LeftOverMessage(const CLI::App& app, const CLI::App* command) {
    // A null command means no subcommand was recognised, so the first leftover word is treated as
    // a mistyped command and matched against the subcommand names.
    if (command == nullptr) {
        const std::vector<std::string> extras = app.remaining();
        if (extras.empty()) return std::string();
        std::vector<std::string> commands;
        // The predicate accepts every subcommand, so all of them are listed, not only the parsed
        // one.
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            commands.push_back(sub->get_name());
        }
        const std::vector<std::string> nearest = NearestNames(extras.front(), commands);
        return "'" + extras.front() + "' is not a command" +
               (nearest.empty() ? std::string() : "; did you mean " + Alternatives(nearest) + "?") +
               " (the commands are " + Alternatives(commands) + "; zenth-link --help)";
    }
    const std::vector<std::string> extras = command->remaining();
    if (extras.empty()) return std::string();
    const std::string& first = extras.front();
    const std::string help = " (zenth-link " + command->get_name() + " --help lists the options)";
    // A leftover word that does not start with '-' is an extra positional argument.
    if (first.rfind("-", 0) != 0) {
        return command->get_name() + " takes no argument '" + first + "' here" + help;
    }
    // "--rx-parm=X" is compared as "--rx-parm", so a near option name such as --rx-param can be
    // suggested.
    const std::string name = first.substr(0, first.find('='));
    const std::vector<std::string> nearest = NearestNames(name, OptionNames(*command));
    return command->get_name() + " has no option " + name +
           (nearest.empty() ? std::string() : "; did you mean " + Alternatives(nearest) + "?") +
           help;
}

}  // namespace

int main(int argc, char** argv) {
    // Interrupt handling is set up before any command runs.
    HandleInterrupts();
    CommandOptions options;
    CLI::App app{"zenth-link: a transmitter, a channel and a receiver, in both flows"};
    // Exactly one subcommand must be given.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("zenth-link ") + ToolVersion());

    CLI::App* run = app.add_subcommand(
        "run",
        "drive one library: AMI_Init on the channel, a PRBS waveform through the channel "
        "and AMI_GetWave, AMI_Close");
    run->add_option("library", options.model.library, "the model's shared library");
    run->add_option("--ibs", options.model.ibs,
                    "or: an .ibs file of a model kit holding the model (with --model)");
    run->add_option("--model", options.model.model, "model name (default: the library's)");
    Repeatable(
        run->add_option("--param", options.model.settings, "a parameter, NAME=VALUE (repeatable)"));
    AddChannel(*run, options);
    AddWaveform(*run, options.link);
    run->add_option("--dump-impulse", options.dumpImpulse, "write the impulse AMI_Init returned");
    run->add_option("--dump-wave", options.dumpWave, "write the waveform AMI_GetWave returned");
    run->add_option("--out", options.out,
                    "folder for the model's debug log and summary.json (default: none kept)");

    CLI::App* link =
        app.add_subcommand("link",
                           "transmitter, channel and receiver in both flows: pulse.png, eye.png, "
                           "bathtub.png and summary.json in --out");
    AddModel(*link, options.transmitter, "tx", "transmitter");
    AddModel(*link, options.receiver, "rx", "receiver");
    AddChannel(*link, options);
    AddWaveform(*link, options.link);
    AddBer(*link, options.link);
    AddEyeOptions(*link, options.link);
    // --out is required by link, sweep and merge, but it is optional for run.
    link->add_option("--out", options.out, "output folder")->required();

    CLI::App* sweep = app.add_subcommand(
        "sweep",
        "either flow or both over channels and a grid of parameters of both models: "
        "sweep.csv, sweep.png and summary.json in --out, or one part of it (--shard)");
    AddModel(*sweep, options.transmitter, "tx", "transmitter");
    AddModel(*sweep, options.receiver, "rx", "receiver");
    AddChannel(*sweep, options);
    // A sweep runs every point on each of its channels.
    sweep->remove_option(sweep->get_option("--channel"));
    Repeatable(sweep->add_option("--channel", options.channels,
                                 "impulse text file or Touchstone file (.s2p ... .s64p, .ts), "
                                 "repeatable: every point runs on each; default: the built-in "
                                 "example"));
    sweep->add_option("--channel-list", options.channelList,
                      "a file naming channels, one path per line (relative to the file's "
                      "folder; # starts a comment)");
    sweep->add_option("--flow", options.flow, "statistical, time or both, at every point")
        ->capture_default_str()
        ->check(CLI::IsMember({"statistical", "time", "both"}));
    AddWaveform(*sweep, options.link);
    AddBer(*sweep, options.link);
    AddEyeOptions(*sweep, options.link);
    // --grid is required, and each occurrence adds one parameter with its values.
    Repeatable(sweep->add_option("--grid", options.grid,
                                 "[tx.|rx.]NAME=VALUES, VALUES a list of values and "
                                 "FIRST:LAST[:STEP] ranges, e.g. EQ_Level=0:15 (repeatable)"))
        ->required();
    // From 1 up to LargestJobs() workers.
    sweep->add_option("--jobs", options.jobs, "workers (default: one per core)")
        ->check(WholeNumber(1, LargestJobs()));
    sweep->add_option("--workers", options.workers, "threads or processes")->capture_default_str();
    sweep
        ->add_option("--shard", options.shard,
                     "K/N: run only part K of N of the points and write it to --out, for "
                     "zenth-link merge")
        ->check(ShardForm());
    sweep->add_option("--out", options.out, "output folder")->required();
    // Filled only by sweep's options, and read after parsing to choose the Slurm path.
    SlurmOptions slurm;
    AddSlurm(*sweep, slurm);

    CLI::App* merge = app.add_subcommand(
        "merge",
        "join the parts of a sweep (sweep --shard K/N) into sweep.csv, sweep.png and "
        "summary.json in --out, as the sweep run whole writes them");
    // Each part folder is a positional argument, and at least one is required.
    merge->add_option("part", options.parts, "the folder of every part")->required();
    merge->add_option("--out", options.out, "output folder")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 raises --help and --version as parse errors with exit code 0, and app.exit prints
        // them.
        if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
        // A subcommand converts to true once it has been parsed, so this picks the command the
        // error came from, or null when none was reached.
        CLI::App* command = *run ? run : *link ? link : *sweep ? sweep : *merge ? merge : nullptr;
        // What was not understood says more than what it left missing.
        const std::string leftOver = LeftOverMessage(app, command);
        if (!leftOver.empty()) {
            std::fprintf(stderr, "zenth-link: %s\n", leftOver.c_str());
        } else {
            // When nothing was left over, CLI11's own message is shown, pointing to the command's
            // --help when the command is known.
            std::fprintf(stderr, "zenth-link: %s (zenth-link %s--help lists the options)\n",
                         error.what(),
                         command != nullptr ? (command->get_name() + " ").c_str() : "");
        }
        // Command line faults exit with 2, as InputError does below; runtime errors exit with 1,
        // and memory or internal faults with 3.
        return 2;
    }
    try {
        // Exactly one subcommand was parsed, so after run, link and merge only sweep remains, and
        // its --slurm flag picks the Slurm path.
        if (*run) return RunCommand(options);
        if (*link) return LinkCommand(options);
        if (*merge) return MergeCommand(options);
        if (slurm.enabled) return SlurmSweepCommand(options, slurm, ShardArguments(argc, argv));
        return SweepCommand(options);
    } catch (const InputError& error) {
        // stdout is flushed first so that what the command already printed appears before the
        // error.
        std::fflush(stdout);
        std::fprintf(stderr, "zenth-link: %s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "zenth-link: %s\n", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "zenth-link: ran out of memory; no results written\n");
        return 3;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "zenth-link: internal fault, no results written: %s\n", error.what());
        return 3;
    }
}
