/*
 * Reads the reserved jitter and noise parameters of the transmitter's and receiver's kit .ami
 * files into the link settings. Take walks each reserved declaration of the kit model and matches
 * it against a table of Reserved entries. It skips a parameter whose option was given on the
 * command line, and otherwise stores the value through the entry's member pointer into
 * settings.jitterNoise, after Value has parsed, scaled and bounded it. Kit errors come out as
 * InputError.
 */
#include "KitJitter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "DecimalNumber.h"
#include "InputError.h"
#include "KitError.h"
#include "KitModel.h"
#include "OptionLimits.h"

namespace QuorvelZenthLink {

namespace {

struct Reserved {
    const char* parameter;
    const char* option;  // its command-line option, without the dashes
    // The JitterNoise field this parameter fills; Take writes through it.
    double JitterNoise::*value;
    double largest;  // what the option takes, in seconds or volts
    const char* unit;
};

const Reserved transmitterParameters[] = {
    {"Tx_Rj", "tx-rj", &JitterNoise::txRj, Limits::largestRj, "s"},
    {"Tx_Dj", "tx-dj", &JitterNoise::txDj, Limits::largestJitter, "s"},
    {"Tx_DCD", "tx-dcd", &JitterNoise::txDcd, Limits::largestJitter, "s"}};
const Reserved receiverParameters[] = {
    {"Rx_Rj", "rx-rj", &JitterNoise::rxRj, Limits::largestRj, "s"},
    {"Rx_Dj", "rx-dj", &JitterNoise::rxDj, Limits::largestJitter, "s"},
    {"Rx_DCD", "rx-dcd", &JitterNoise::rxDcd, Limits::largestJitter, "s"},
    {"Rx_Noise", "rx-noise", &JitterNoise::rxNoise, Limits::largestNoise, "V"}};

std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The kit's value held to the bounds of the option it stands for: a value
// beyond them would make the jitter kernel span so many bits that the run
// never ends.
double Value(const QuorvelZenthHost::AmiFile& ami, const QuorvelZenthHost::AmiDeclaration& declared,
             const Reserved& entry, double bitTime) {
    const std::string text = declared.Chosen();
    const std::string where = ami.path() + ":" + std::to_string(declared.line) + ": " +
                              entry.parameter + " '" + text + "'";
    double value = -1;
    if (!QuorvelZenthSignal::ReadDecimal(text, value) || value < 0) {
        throw InputError(where + " is not a decimal number of 0 or more");
    }
    // With Type UI the number is in bit times; e.g. 0.1 UI at a bit time of 100 ps becomes 10 ps,
    // and the bound is checked in seconds after that.
    const bool inBits = declared.type == "UI";
    if (inBits) value *= bitTime;
    if (!(value <= entry.largest)) {
        // When the value was given in UI, the message also shows its seconds, so it can be
        // compared with the bound.
        throw InputError(where + (inBits ? " UI is " + Shown(value) + " " + entry.unit : "") +
                         ": at most " + Shown(entry.largest) + " " + entry.unit +
                         " is taken, as by --" + entry.option);
    }
    return value;
}

template <std::size_t N>
void Take(LinkSettings& settings, const ModelSource& model, const Reserved (&wanted)[N]) {
    // A model with no kit file has nothing to take, and the settings keep what they already hold.
    if (model.kitFile().empty()) return;
    try {
        const QuorvelZenthHost::KitModel kit =
            QuorvelZenthHost::KitModel::Find(model.kitFile(), model.kitModel());
        for (const QuorvelZenthHost::AmiDeclaration& declared : kit.ami().reserved()) {
            for (const Reserved& entry : wanted) {
                if (declared.name != entry.parameter) continue;
                const auto& given = settings.jitterGiven;
                // A value given on the command line wins: its option named in jitterGiven leaves
                // the field as it was set.
                if (std::find(given.begin(), given.end(), entry.option) != given.end()) continue;
                settings.jitterNoise.*entry.value =
                    Value(kit.ami(), declared, entry, settings.bitTime);
                settings.jitterFromKit.push_back(entry.parameter);
            }
        }
    } catch (const QuorvelZenthHost::KitError& error) {
        throw InputError(error.what());
    }
}

}  // namespace

void TakeKitJitterNoise(LinkSettings& settings, const ModelSource& transmitter,
                        const ModelSource& receiver) {
    // Each table is read only from its own side's kit, so Rx_Noise is taken from the receiver
    // alone.
    Take(settings, transmitter, transmitterParameters);
    Take(settings, receiver, receiverParameters);
}

}  // namespace QuorvelZenthLink
