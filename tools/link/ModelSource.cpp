/*
 * Opens an IBIS-AMI model for one role, from a bare library or from a model in an .ibs kit, and
 * keeps what later runs need: the loaded library, the model's name, the parameters it reads, the
 * settings always passed, and why it may lack AMI_GetWave or an impulse. The name and read
 * parameters come from a probe: AMI_Init on a short all-zero impulse with no parameters, whose
 * message SplitNotices splits. Open loads and probes, checks each NAME=VALUE setting against the
 * .ami description or by probing with that value, then merges it into fixedSettings.
 * ParameterString turns those settings into the model's parameter string.
 */
#include "ModelSource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "DecimalNumber.h"
#include "ExampleSignals.h"
#include "InputError.h"
#include "KitError.h"
#include "KitModel.h"
#include "ModelNotices.h"
#include "ModelSession.h"
#include "OptionLimits.h"

namespace QuorvelZenthLink {

namespace {

// Takes the file's stem and drops a trailing _x64 only if something remains: serdes_x64.dll gives
// serdes, while a stem of just _x64 is kept.
std::string NameFromFile(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    const std::string suffix = "_x64";
    if (stem.size() > suffix.size() &&
        stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
        stem.erase(stem.size() - suffix.size());
    }
    return stem;
}

// The command-line options that name a model in this role.
struct RoleOptions {
    std::string library, ibs, model, param;
};

// Used only to word errors; any role other than transmitter or receiver gets the single-model
// option names.
RoleOptions OptionsOf(const std::string& role) {
    if (role == "transmitter") return {"--tx LIBRARY", "--tx-ibs", "--tx-model", "--tx-param"};
    if (role == "receiver") return {"--rx LIBRARY", "--rx-ibs", "--rx-model", "--rx-param"};
    return {"LIBRARY", "--ibs", "--model", "--param"};
}

// A short silent channel: what a model is asked on for what it reads and
// what it takes.
QuorvelZenthSignal::ImpulseMatrix ProbeImpulse() {
    // values holds rows * columns = 16 zeros.
    QuorvelZenthSignal::ImpulseMatrix probe;
    probe.rows = 16;
    probe.columns = 1;
    probe.values.assign(probe.rows, 0.0);
    return probe;
}

// Rejects whitespace, parentheses and quotes because ParameterString wraps each setting as (NAME
// VALUE), and such characters would change that structure.
bool IsPlainToken(const std::string& text) {
    return !text.empty() && text.find_first_of(" \t\r\n()\"") == std::string::npos;
}

}  // namespace

// Example: {a, b} gives a, b; no names give an empty string.
std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::pair<std::string, std::string> SplitSetting(const std::string& text,
                                                 const std::string& option) {
    // Splits at the first =, so A=B=C gives NAME A and VALUE B=C, while =5 or A= fail because a
    // side is empty.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || !IsPlainToken(text.substr(0, equals)) ||
        !IsPlainToken(text.substr(equals + 1))) {
        throw InputError(option + " '" + text +
                         "': give NAME=VALUE, without spaces, parentheses or quotes");
    }
    return {text.substr(0, equals), text.substr(equals + 1)};
}

std::unique_ptr<ModelSource> ModelSource::Open(const ModelOptions& options, const std::string& role,
                                               double sampleInterval, double bitTime) {
    std::unique_ptr<ModelSource> source(new ModelSource());
    source->roleName = role;
    source->interval = sampleInterval;
    source->bit = bitTime;
    const RoleOptions names = OptionsOf(role);
    // Exactly one of library and ibs must be given; both or neither throws.
    if (options.library.empty() == options.ibs.empty()) {
        throw InputError("give the " + role + " either as " + names.library + " or as " +
                         names.ibs + " KIT.ibs with " + names.model + " NAME");
    }
    ParameterValues given;
    // Every setting is parsed before any library is loaded, so a malformed one fails first.
    for (const std::string& setting : options.settings) {
        given.push_back(SplitSetting(setting, names.param));
    }
    if (options.ibs.empty()) {
        source->Load(options.library);
        const SelfDescription said = source->AskLibrary(sampleInterval, bitTime);
        if (!said.model.empty()) {
            // A --model name must match the name the library reports for itself.
            if (!options.model.empty() && options.model != said.model) {
                throw InputError("unknown model '" + options.model + "': " + options.library +
                                 " is the model " + said.model);
            }
            source->modelName = said.model;
            source->readParameters = said.parameters;
        } else {
            // When the library reports no name, readParameters stays empty, so CheckParameter
            // accepts any parameter name.
            source->modelName =
                options.model.empty() ? NameFromFile(options.library) : options.model;
        }
        // A library that sits in a kit is described by the kit's .ami file.
        try {
            // Kit errors are ignored here; the .ami description is used only when its root name
            // matches the model.
            const auto kit = QuorvelZenthHost::KitModel::ForLibrary(options.library);
            if (kit && kit->ami().rootName() == source->modelName) source->description = kit->ami();
        } catch (const QuorvelZenthHost::KitError&) {
        }
        // Recorded but not thrown; the missing export matters only to uses that need it.
        if (!source->loaded->hasGetWave()) {
            source->noGetWave = "the " + role + " " + source->modelName +
                                " does not export AMI_GetWave";
        }
    } else {
        source->TakeFromKit(options, given, sampleInterval, bitTime);
    }
    // Each setting is checked before it is merged, so CheckValue's probe uses the fixed settings
    // so far plus this value. A given value replaces a fixed one of the same name, for example one
    // taken from the .ami file, and a later duplicate replaces an earlier one.
    for (auto& parameter : given) {
        source->CheckParameter(parameter.first);
        source->CheckValue(parameter.first, parameter.second);
        auto at = std::find_if(source->fixedSettings.begin(), source->fixedSettings.end(),
                               [&](const auto& fixed) { return fixed.first == parameter.first; });
        if (at != source->fixedSettings.end())
            at->second = parameter.second;
        else
            source->fixedSettings.push_back(std::move(parameter));
    }
    return source;
}

void ModelSource::Load(const std::string& path) {
    try {
        loaded = std::make_unique<QuorvelZenthHost::AmiLibrary>(path);
    } catch (const std::runtime_error& error) {
        throw InputError("the " + roleName + " " + error.what());
    }
    libraryIdentity = IdentifyLibrary(*loaded);
}

ModelSource::SelfDescription ModelSource::AskLibrary(double sampleInterval, double bitTime) {
    QuorvelZenthSignal::ImpulseMatrix probe = ProbeImpulse();
    QuorvelZenthHost::ModelSession session(*loaded,
                                           "the " + roleName + " " + libraryIdentity.path);
    // With no parameters given, each parameter the model reads would be at its default, so its
    // defaulted list is taken as the parameters it reads.
    session.Init(probe, sampleInterval, bitTime, "");
    const InitNotices notices = SplitNotices(session.message());
    session.Close();
    return {notices.model, notices.defaulted};
}

void ModelSource::TakeFromKit(const ModelOptions& options, const ParameterValues& given,
                              double sampleInterval, double bitTime) {
    if (options.model.empty()) {
        throw InputError("the " + roleName + " from " + options.ibs + " needs its model name");
    }
    try {
        const QuorvelZenthHost::KitModel kit =
            QuorvelZenthHost::KitModel::Find(options.ibs, options.model);
        const QuorvelZenthHost::AmiFile& ami = kit.ami();
        // Called only for its check; the string itself is discarded.
        kit.ParameterString(given);  // refuses what the .ami file does not allow
        Load(kit.libraryPath());
        ibsFile = options.ibs;
        ibsModel = kit.name();
        modelName = ami.rootName();
        description = ami;
        const std::string where = options.ibs + ":" + std::to_string(kit.executable().line) +
                                  ": the library " + kit.libraryPath() + " of " + kit.name();
        // A kit whose Executable line names another model's library would
        // have that model run in this one's place.
        const SelfDescription said = AskLibrary(sampleInterval, bitTime);
        // Refuses a kit whose library reports a name other than the .ami root.
        if (!said.model.empty() && said.model != modelName) {
            throw InputError(where + " is the model " + said.model + ", not " + modelName +
                             " that " + ami.path() + " names");
        }
        // A declared export the library lacks is an error, while GetWave_Exists False is only
        // recorded.
        if (ami.getWaveExists() && !loaded->hasGetWave()) {
            throw InputError(where + " does not export AMI_GetWave, which " + ami.path() +
                             " declares (GetWave_Exists True)");
        }
        if (!ami.getWaveExists()) {
            noGetWave = "the " + roleName + " " + modelName + ": " + ami.path() +
                        " declares GetWave_Exists False";
        }
        // Only recorded; RequireImpulse throws it once a use needs an impulse.
        if (!ami.initReturnsImpulse()) {
            noImpulse = "the " + roleName + " " + modelName + ": " + ami.path() +
                        " declares Init_Returns_Impulse False, so its AMI_Init returns no "
                        "impulse response";
        }
        for (const QuorvelZenthHost::AmiDeclaration& declaration : ami.parameters()) {
            // Only passed declarations count: they become the parameters CheckParameter accepts,
            // and their chosen values are always sent.
            if (!declaration.Passed()) continue;
            readParameters.push_back(declaration.name);
            fixedSettings.emplace_back(declaration.name, declaration.Chosen());
        }
    } catch (const QuorvelZenthHost::KitError& error) {
        // Every kit failure reaches the user as an InputError.
        throw InputError(error.what());
    }
}

std::string ModelSource::Who() const {
    return "the " + roleName + " " + modelName + " (" + libraryIdentity.path + ")";
}

void ModelSource::RequireImpulse(const std::string& use) const {
    if (!noImpulse.empty()) throw InputError(noImpulse + "; " + use + " needs one");
}

void ModelSource::CheckParameter(const std::string& parameter) const {
    // An empty list means the reads are unknown, so any name passes.
    if (readParameters.empty() || std::find(readParameters.begin(), readParameters.end(),
                                            parameter) != readParameters.end()) {
        return;
    }
    throw InputError("unknown parameter '" + parameter + "' of the " + roleName + " " + modelName +
                     " (it reads " + JoinedNames(readParameters) + ")");
}

void ModelSource::CheckDeclaredValue(const std::string& parameter, const std::string& value) const {
    // Without a description there is nothing to check against here.
    if (!description) return;
    try {
        description->ParameterString({{parameter, value}});
    } catch (const QuorvelZenthHost::KitError& error) {
        throw InputError(error.what());
    }
}

void ModelSource::CheckValue(const std::string& parameter, const std::string& value) const {
    const std::string setting = parameter + " " + value + ": ";
    if (description) {
        CheckDeclaredValue(parameter, value);
        return;
    }
    // Without a description the model says itself what it cannot take.
    QuorvelZenthSignal::ImpulseMatrix probe = ProbeImpulse();
    QuorvelZenthHost::ModelSession session(*loaded, Who());
    // The probe sends the fixed settings with this one value overridden.
    const long result = session.Init(probe, interval, bit, ParameterString({{parameter, value}}));
    const InitNotices notices = SplitNotices(session.message());
    session.Close();
    const std::string who = "the " + roleName + " " + modelName;
    // If the model reports the parameter as defaulted, it did not take the value.
    if (std::find(notices.defaulted.begin(), notices.defaulted.end(), parameter) !=
        notices.defaulted.end()) {
        throw InputError(setting + who + " cannot read it (it would run at its default)");
    }
    // A refusal that names the setting, as given or as the model prints a
    // number (six significant digits), is the model's answer to the value.
    double number = 0;
    std::string printed = value;
    // For a value read as a decimal, %g gives the model's likely printed form: 0.50 becomes 0.5
    // and 1000000 becomes 1e+06.
    if (QuorvelZenthSignal::ReadDecimal(value, number)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", number);
        printed = text;
    }
    const auto names = [&](const std::string& shown) {
        return notices.other.find(parameter + " " + shown) != std::string::npos;
    };
    // Counts as a refusal only when Init did not return 1 and the message names the parameter with
    // one of those forms; other Init failures let the value through.
    if (result != 1 && (names(value) || names(printed))) {
        throw InputError(setting + who + " refuses it: " + notices.other);
    }
}

// Starts from the fixed settings; each override replaces a setting of the same name or is
// appended. Example: name rx, fixed (a 1), overrides (a 2) and (b 3) give (rx (a 2) (b 3)); with
// no settings the result is (rx).
std::string ModelSource::ParameterString(const ParameterValues& overrides) const {
    ParameterValues values = fixedSettings;
    for (const auto& override : overrides) {
        auto at = std::find_if(values.begin(), values.end(),
                               [&](const auto& value) { return value.first == override.first; });
        if (at != values.end())
            at->second = override.second;
        else
            values.push_back(override);
    }
    std::string text = "(" + modelName;
    for (const auto& value : values) text += " (" + value.first + " " + value.second + ")";
    return text + ")";
}

}  // namespace QuorvelZenthLink
