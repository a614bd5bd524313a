/*
 * Builds the kit's model list from each model's compiled description. For a full model, each
 * described parameter becomes one declaration, with its default read from a freshly constructed
 * model, followed by a Kit_Version entry. A pass-through model gets the Kit_Version entry alone.
 * Library widths come from the text ParseModelWidths reads and are looked up by model name.
 * Declare refuses a default its offer cannot state, so an inconsistent description stops the
 * generator with a std::runtime_error instead of yielding a wrong file.
 */
#include "KitModels.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "PassThroughModel.h"
#include "ReceiverDescription.h"
#include "TransmitterDescription.h"

namespace QuorvelZenth {

namespace {

// The shortest text that reads back as the same double.
std::string Number(double value) {
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, and any such text fits in 32 characters; result.ptr marks where it ends.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Integer(const std::string& model, const char* parameter, double value) {
    // A default written as an Integer must be whole: 3.0 passes and is written "3", while 2.5
    // throws and names the model and parameter.
    if (value != std::floor(value)) {
        throw std::runtime_error(model + "." + parameter + ": the default " + Number(value) +
                                 " is not an integer");
    }
    return Number(value);
}

// The declaration of one parameter, with the default the model constructs
// with.
template <typename Model>
KitParameter Declare(const std::string& model, const AmiParameter<Model>& parameter,
                     double defaultValue) {
    // Usage In, a summary as the description, and no Type, format or default yet; the switch below
    // fills these in from the parameter's offer.
    KitParameter declared{parameter.name, "In", "", "", {}, "", parameter.summary};
    switch (parameter.offer) {
        case KitOffer::Levels: {
            // A Levels parameter with no level set, or with a default outside that set, is refused
            // before anything is declared.
            if (!parameter.levels || !parameter.levels->Holds(defaultValue)) {
                throw std::runtime_error(model + "." + parameter.name +
                                         ": the default is not one of its levels");
            }
            // The default of a Range is its first value.
            declared.type = "Integer";
            declared.format = "Range";
            declared.defaultValue = Integer(model, parameter.name, defaultValue);
            // A Range's values are typical, lowest, highest, with the default as the typical one,
            // so a default of 2 over levels 0 to 7 gives the values 2, 0, 7.
            declared.values = {declared.defaultValue, std::to_string(parameter.levels->lowest),
                               std::to_string(parameter.levels->highest)};
            break;
        }
        case KitOffer::OnOff:
            if (defaultValue != 0 && defaultValue != 1) {
                throw std::runtime_error(model + "." + parameter.name +
                                         ": the default of a switch is 1 or 0");
            }
            declared.type = "Integer";
            declared.format = "List";
            // A switch is a List of 1 and 0 whose Default is the model's own, already checked to
            // be one of them.
            declared.values = {"1", "0"};
            declared.defaultValue = Integer(model, parameter.name, defaultValue);
            break;
        case KitOffer::Fixed:
            // A Fixed parameter is a Float Value holding the model's default; defaultValue stays
            // empty because a Value carries no Default.
            declared.type = "Float";
            declared.format = "Value";
            declared.values = {Number(defaultValue)};
            break;
    }
    return declared;
}

KitParameter KitVersion(const std::string& version) {
    // An Info parameter whose single Value is the version inside double quotes, the way String
    // values are written.
    return {"Kit_Version",
            "Info",
            "String",
            "Value",
            {"\"" + version + "\""},
            "",
            "Version of the Quorvel Zenth model kit this file belongs to"};
}

std::vector<int> WidthsOf(const std::map<std::string, std::vector<int>>& widths,
                          const std::string& model) {
    const auto found = widths.find(model);
    // A model missing from the widths text is an error rather than a model without libraries.
    if (found == widths.end()) throw std::runtime_error("no library widths given for " + model);
    return found->second;
}

template <typename Description>
KitModel FullModel(KitSide side, const std::map<std::string, std::vector<int>>& widths,
                   const std::string& version) {
    const std::string name = Description::modelName;
    // Full models declare that AMI_GetWave exists; parameters are filled in below.
    KitModel kit{name, Description::summary, side, true, {}, WidthsOf(widths, name)};
    // The defaults are the ones the library runs with when a parameter is
    // missing: those of a freshly constructed model.
    const typename Description::Model model{};
    for (const auto& parameter : Description::parameters) {
        // Declarations follow the order of the description's parameters, and Kit_Version comes
        // last.
        kit.parameters.push_back(Declare(name, parameter, model.*parameter.field));
    }
    kit.parameters.push_back(KitVersion(version));
    return kit;
}

// The pass-through libraries read no parameter and have no AMI_GetWave.
template <typename Model>
KitModel PassThrough(KitSide side, const std::map<std::string, std::vector<int>>& widths,
                     const std::string& version) {
    // Pass-through models declare no AMI_GetWave, and their only parameter is Kit_Version.
    return {Model::modelName,
            Model::summary,
            side,
            false,
            {KitVersion(version)},
            WidthsOf(widths, Model::modelName)};
}

}  // namespace

// Entries are separated by whitespace and each has the form name=list, so "A=32,64 B=32" gives A →
// {32, 64} and B → {32}. A repeated name adds to its list, "A=" gives an empty list, an entry
// without '=' throws, and a non-numeric width makes std::stoi throw.
std::map<std::string, std::vector<int>> ParseModelWidths(const std::string& text) {
    std::map<std::string, std::vector<int>> widths;
    std::istringstream entries(text);
    std::string entry;
    while (entries >> entry) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos) throw std::runtime_error("no widths in " + entry);
        std::vector<int>& list = widths[entry.substr(0, equals)];
        std::istringstream numbers(entry.substr(equals + 1));
        std::string number;
        while (std::getline(numbers, number, ',')) list.push_back(std::stoi(number));
    }
    return widths;
}

std::vector<KitModel> KitModels(const std::map<std::string, std::vector<int>>& widths,
                                const std::string& version) {
    // The order the header promises: transmitter full, transmitter pass-through, receiver full,
    // receiver pass-through.
    return {
        FullModel<TransmitterDescription>(KitSide::Transmitter, widths, version),
        PassThrough<Zenth_Tx_Pass_Through>(KitSide::Transmitter, widths, version),
        FullModel<ReceiverDescription>(KitSide::Receiver, widths, version),
        PassThrough<Zenth_Rx_Pass_Through>(KitSide::Receiver, widths, version),
    };
}

}  // namespace QuorvelZenth
