#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AmiLibrary.h"
#include "LibraryIdentity.h"

namespace QuorvelZenthLink {

// Parameter settings in the order given: (name, value as written).
using ParameterValues = std::vector<std::pair<std::string, std::string>>;

// How the user names a model on the command line. Every command turns these
// into a ModelSource through ModelSource::Open, the one place where a model
// is found; an IBIS file and model name (--ibs, --model) will be a second way
// to fill it.
struct ModelOptions {
    std::string library;                // path of the shared library
    std::string model;                  // model name; empty: the library's own
    std::vector<std::string> settings;  // NAME=VALUE
};

// A loaded model library with its model name, the parameters it reads and
// the settings the user fixed for it.
class ModelSource {
public:
    // Loads the library and asks it, by one AMI_Init with an empty parameter
    // string, which model it is and which parameters it reads (the notices of
    // the parameters it then takes at their defaults). A library that does
    // not say so is taken by `options.model` or its file name, and any
    // parameter name is passed on to it. `role` names it in messages
    // ("transmitter"). Throws InputError: a library that does not load, a
    // model name that is not the library's, an unknown parameter or a
    // malformed setting.
    static std::unique_ptr<ModelSource> Open(const ModelOptions& options, const std::string& role,
                                             double sampleInterval, double bitTime);

    QuorvelZenthHost::AmiLibrary& library() { return *loaded; }
    const std::string& role() const { return roleName; }
    const std::string& name() const { return modelName; }
    const LibraryIdentity& identity() const { return libraryIdentity; }
    // The parameters the model reads, in its order; empty when it did not say.
    const std::vector<std::string>& parameters() const { return readParameters; }
    const ParameterValues& settings() const { return fixedSettings; }

    // Throws InputError when the model is known not to read `parameter`.
    void CheckParameter(const std::string& parameter) const;
    // "(NAME (P1 V1) (P2 V2))" of the fixed settings, each replaced by its
    // value in `overrides` or followed by it when not among them.
    std::string ParameterString(const ParameterValues& overrides = {}) const;

private:
    std::unique_ptr<QuorvelZenthHost::AmiLibrary> loaded;
    std::string roleName;
    std::string modelName;
    LibraryIdentity libraryIdentity;
    std::vector<std::string> readParameters;
    ParameterValues fixedSettings;
};

// Splits "NAME=VALUE"; throws InputError naming `option` when it is not one.
std::pair<std::string, std::string> SplitSetting(const std::string& text,
                                                 const std::string& option);

// "A, B, C".
std::string JoinedNames(const std::vector<std::string>& names);

}  // namespace QuorvelZenthLink
