#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AmiFile.h"
#include "AmiLibrary.h"
#include "LibraryIdentity.h"

namespace QuorvelZenthLink {

// Parameter settings in the order given: (name, value as written).
using ParameterValues = std::vector<std::pair<std::string, std::string>>;

// How the user names a model on the command line: by its shared library, or
// as a simulator finds it, by an .ibs file of a model kit and the model's
// name there. Every command turns these into a ModelSource through
// ModelSource::Open, the one place where a model is found.
struct ModelOptions {
    std::string library;                // path of the shared library
    std::string ibs;                    // or: path of an .ibs file naming `model`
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
    // parameter name is passed on to it. A model of a kit is taken as its
    // .ibs and .ami files declare it: the library of this platform's
    // Executable line, the parameters the .ami file passes, each at its
    // default unless set; its library must be the model the .ami file names
    // (when the library names itself in AMI_Init's message) and export
    // AMI_GetWave when the file says GetWave_Exists True. `role` names it in
    // messages ("transmitter"). Throws InputError: a library that does not
    // load, a kit file that is missing or malformed, a kit's library that is
    // another model, a model name that is not the library's or the kit's, an
    // unknown parameter, a malformed setting or one the .ami file does not
    // allow.
    static std::unique_ptr<ModelSource> Open(const ModelOptions& options, const std::string& role,
                                             double sampleInterval, double bitTime);

    QuorvelZenthHost::AmiLibrary& library() { return *loaded; }
    const std::string& role() const { return roleName; }
    const std::string& name() const { return modelName; }
    const LibraryIdentity& identity() const { return libraryIdentity; }
    // "the receiver Larkspur (PATH)", for messages about the model.
    std::string Who() const;
    // The .ibs file the model was found through and the [Model] there;
    // empty for a library by path.
    const std::string& kitFile() const { return ibsFile; }
    const std::string& kitModel() const { return ibsModel; }
    // Whether a simulator calls its AMI_GetWave: the library exports it and
    // the kit's .ami file does not say GetWave_Exists False. When not,
    // whyNoGetWave() says why.
    bool callsGetWave() const { return noGetWave.empty(); }
    const std::string& whyNoGetWave() const { return noGetWave; }
    // Whether the impulse its AMI_Init returns is the model's: not when the
    // kit's .ami file says Init_Returns_Impulse False. When not,
    // whyNoImpulse() says why.
    bool returnsImpulse() const { return noImpulse.empty(); }
    const std::string& whyNoImpulse() const { return noImpulse; }
    // Throws InputError naming the model and its .ami file when its AMI_Init
    // returns no impulse response, which `use` needs.
    void RequireImpulse(const std::string& use) const;
    // The parameters the model reads, in its order; empty when it did not say.
    const std::vector<std::string>& parameters() const { return readParameters; }
    const ParameterValues& settings() const { return fixedSettings; }

    // Throws InputError when the model is known not to read `parameter`.
    void CheckParameter(const std::string& parameter) const;
    // Throws InputError, naming the parameter and the value, when the model
    // cannot take `value` for `parameter`: a value its description (the
    // .ami file of its kit, also found for a library that sits in a kit)
    // does not allow, or, for a library without one, a value it says it
    // cannot read (it would run at its default) or refuses to run with,
    // naming the parameter and the value, when AMI_Init is asked with it.
    void CheckValue(const std::string& parameter, const std::string& value) const;
    // The same against the description alone; nothing without one. For a
    // sweep's grid: the sweep runs the models in its workers, where a model
    // that crashes ends no more than the sweep.
    void CheckDeclaredValue(const std::string& parameter, const std::string& value) const;
    // The .ami file the values are checked against; empty without one.
    const std::string& descriptionFile() const { return description ? description->path() : none; }
    // "(NAME (P1 V1) (P2 V2))" of the fixed settings, each replaced by its
    // value in `overrides` or followed by it when not among them.
    std::string ParameterString(const ParameterValues& overrides = {}) const;

private:
    void Load(const std::string& path);
    // The name the library gives itself in AMI_Init's message and the
    // parameters it says it took at their defaults, from one AMI_Init with
    // an empty parameter string.
    struct SelfDescription {
        std::string model;
        std::vector<std::string> parameters;
    };
    SelfDescription AskLibrary(double sampleInterval, double bitTime);
    void TakeFromKit(const ModelOptions& options, const ParameterValues& given,
                     double sampleInterval, double bitTime);

    std::unique_ptr<QuorvelZenthHost::AmiLibrary> loaded;
    double interval = 0, bit = 0;  // the grid the model is asked on
    std::optional<QuorvelZenthHost::AmiFile> description;
    inline static const std::string none;
    std::string roleName;
    std::string modelName;
    LibraryIdentity libraryIdentity;
    std::string ibsFile, ibsModel;
    std::string noGetWave, noImpulse;
    std::vector<std::string> readParameters;
    ParameterValues fixedSettings;
};

// Splits "NAME=VALUE"; throws InputError naming `option` when it is not one.
std::pair<std::string, std::string> SplitSetting(const std::string& text,
                                                 const std::string& option);

// "A, B, C".
std::string JoinedNames(const std::vector<std::string>& names);

}  // namespace QuorvelZenthLink
