#include "ModelSource.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "ExampleSignals.h"
#include "InputError.h"
#include "ModelNotices.h"
#include "ModelSession.h"

namespace QuorvelZenthLink {

namespace {

std::string NameFromFile(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    const std::string suffix = "_x64";
    if (stem.size() > suffix.size() &&
        stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
        stem.erase(stem.size() - suffix.size());
    }
    return stem;
}

bool IsPlainToken(const std::string& text) {
    return !text.empty() && text.find_first_of(" \t\r\n()\"") == std::string::npos;
}

}  // namespace

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::pair<std::string, std::string> SplitSetting(const std::string& text,
                                                 const std::string& option) {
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
    try {
        source->loaded = std::make_unique<QuorvelZenthHost::AmiLibrary>(options.library);
    } catch (const std::runtime_error& error) {
        throw InputError("the " + role + " " + error.what());
    }
    source->libraryIdentity = IdentifyLibrary(*source->loaded);

    QuorvelZenthHost::ImpulseMatrix probe;
    probe.rows = 16;
    probe.columns = 1;
    probe.values.assign(probe.rows, 0.0);
    QuorvelZenthHost::ModelSession session(*source->loaded);
    session.Init(probe, sampleInterval, bitTime, "");
    const InitNotices notices = SplitNotices(session.message());
    session.Close();

    if (!notices.model.empty()) {
        if (!options.model.empty() && options.model != notices.model) {
            throw InputError("unknown model '" + options.model + "': " + options.library +
                             " is the model " + notices.model);
        }
        source->modelName = notices.model;
        source->readParameters = notices.defaulted;
    } else {
        source->modelName = options.model.empty() ? NameFromFile(options.library) : options.model;
    }
    const std::string option = role == "transmitter" ? "--tx-param"
                               : role == "receiver"  ? "--rx-param"
                                                     : "--param";
    for (const std::string& setting : options.settings) {
        auto parameter = SplitSetting(setting, option);
        source->CheckParameter(parameter.first);
        source->fixedSettings.push_back(std::move(parameter));
    }
    return source;
}

void ModelSource::CheckParameter(const std::string& parameter) const {
    if (readParameters.empty() || std::find(readParameters.begin(), readParameters.end(),
                                            parameter) != readParameters.end()) {
        return;
    }
    throw InputError("unknown parameter '" + parameter + "' of the " + roleName + " " + modelName +
                     " (it reads " + JoinedNames(readParameters) + ")");
}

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
