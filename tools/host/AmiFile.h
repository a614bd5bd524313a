// An IBIS-AMI parameter file (.ami) as a simulator reads it (AmiTree): the
// reserved parameters that choose the flows, the model-specific parameter
// declarations, and the parameter string a simulator hands to AMI_Init.
// Keywords and reserved words (Usage, In, Type, Integer, Range, Default,
// True, Reserved_Parameters, ...) are taken in any case and kept here in
// their standard spelling.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelZenthHost {

// One declared parameter, e.g. "(EQ_Level (Usage In) (Type Integer)
// (Range 8 0 15) (Default 8) (Description "..."))".
struct AmiDeclaration {
    std::string name;                 // dotted below its branch for parameters inside groups
    std::string usage;                // In, Out, InOut, Info
    std::string type;                 // Integer, Float, UI, Tap, Boolean, String
    std::string format;               // Value, Range, List, Corner, Increment, Steps
    std::vector<std::string> values;  // the format's values, quotes removed
    std::string defaultValue;         // empty when the file gives none
    std::string description;
    int line = 0;  // of the declaration in the file

    // Passed to the model in the parameter string.
    bool Passed() const { return usage == "In" || usage == "InOut"; }
    // The value a simulator uses unless the user sets one: a Value's value,
    // else the Default, else the format's typical value.
    std::string Chosen() const;
};

using ParameterSettings = std::vector<std::pair<std::string, std::string>>;

class AmiFile {
public:
    // Throws KitError when the file cannot be read, does not parse as a
    // parameter tree, lacks Init_Returns_Impulse or GetWave_Exists, or
    // declares a parameter without Usage, Type or a format.
    // Also refuses a file that is not a regular file or is larger than
    // maxFileBytes, two declarations of one name in a branch, a format with
    // the wrong number of values (Value 1, Range and Corner 3, Increment and
    // Steps 4), a Range, Increment or Steps of a Type that is no number, of a
    // minimum above its maximum, of a step not above 0 or of a number of
    // steps that is not a whole number of 1 or more, and a Default or a
    // format's value that its Type or format does not allow (a Default
    // other than a Value's value, a typical value off an Increment's grid).
    static AmiFile Read(const std::string& path);
    // The same from the file's text; `path` names it in the messages.
    static AmiFile Parse(const std::string& text, const std::string& path);

    // An .ami file is a few kilobytes.
    static constexpr std::uintmax_t maxFileBytes = 16u << 20;

    const std::string& path() const { return filePath; }
    // The model name the library looks its parameters up under.
    const std::string& rootName() const { return root; }
    bool initReturnsImpulse() const { return returnsImpulse; }
    bool getWaveExists() const { return hasGetWave; }
    const std::vector<AmiDeclaration>& reserved() const { return reservedParameters; }
    const std::vector<AmiDeclaration>& parameters() const { return modelSpecific; }
    // The reserved parameter of that name, matched in any case; null when
    // the file does not declare it.
    const AmiDeclaration* Reserved(const std::string& name) const;

    // "(root (name value) ...)": every model-specific parameter that is
    // passed, in file order, with its chosen value or the setting given for
    // it. Throws KitError for a setting of a parameter that is not passed,
    // is fixed by a Value, or whose value the declaration does not allow:
    // outside a Range, Increment or Steps, off the grid of an Increment
    // (min, min + delta, ... max) or of Steps, not in a List or a Corner.
    std::string ParameterString(const ParameterSettings& settings = {}) const;

private:
    std::string filePath;
    std::string root;
    bool returnsImpulse = false;
    bool hasGetWave = false;
    std::vector<AmiDeclaration> reservedParameters;
    std::vector<AmiDeclaration> modelSpecific;
};

}  // namespace QuorvelZenthHost
