// The models of the kit as a simulator sees them, taken from the models'
// own descriptions in the code: names, what each parameter offers, the
// defaults the model classes construct with, and the library widths.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace QuorvelZenth {

// One parameter of an .ami file: Usage, Type, a format (Value, Range or
// List) with its values, the default (none for Value) and a description.
struct KitParameter {
    std::string name;
    std::string usage;
    std::string type;
    std::string format;
    std::vector<std::string> values;
    std::string defaultValue;
    std::string description;
};

enum class KitSide { Transmitter, Receiver };

struct KitModel {
    std::string name;
    std::string summary;
    KitSide side;
    bool getWaveExists;
    std::vector<KitParameter> parameters;  // Model_Specific, in the library's lookup order
    std::vector<int> widths;               // 32, 64: the libraries that exist
};

// Model name -> library widths, as "Larkspur=32,64 Zenth_Tx_Pass_Through=32".
std::map<std::string, std::vector<int>> ParseModelWidths(const std::string& text);

// Every model of the kit: the transmitter side's, then the receiver side's,
// each side's full model before its pass-through model. Throws std::runtime_error when a
// description does not make a consistent declaration (a default outside its levels, say).
std::vector<KitModel> KitModels(const std::map<std::string, std::vector<int>>& widths,
                                const std::string& version);

}  // namespace QuorvelZenth
