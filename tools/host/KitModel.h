// One IBIS-AMI model of a kit as a simulator finds it: the [Model] of an
// .ibs file, the Executable line of the platform the program runs on, the
// library and the .ami file that line names (both relative to the .ibs
// file), and the parameter string the .ami file gives.
//
//   const KitModel model = KitModel::Find("kit/quorvel_zenth.ibs", "Larkspur");
//   AmiLibrary library(model.libraryPath());
//   std::string parameters = model.ParameterString({{"EQ_Level", "11"}});
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "AmiFile.h"
#include "IbisFile.h"

namespace QuorvelZenthHost {

class KitModel {
public:
    // Throws KitError, one line naming the file, when the .ibs file or the
    // .ami file is missing or malformed, the model is not there or is no
    // IBIS-AMI model, it has no Executable line for the platform, or the
    // line names a library that is not there or a file outside the folder
    // of the .ibs file.
    static KitModel Find(const std::string& ibsPath, const std::string& modelName,
                         const ExecutablePlatform& platform = ExecutablePlatform::Current());

    // The model of a kit around a library given by its path: of the .ibs
    // files in the library's folder, the first (by name) whose Executable
    // line for the platform names that very file. Files that are no kit, or
    // a broken one, are passed over; nullopt when none names it.
    static std::optional<KitModel> ForLibrary(
        const std::string& libraryPath,
        const ExecutablePlatform& platform = ExecutablePlatform::Current());

    // As the .ibs file spells it; the name asked for may differ in case.
    const std::string& name() const { return model; }
    const ExecutableLine& executable() const { return line; }
    const std::string& libraryPath() const { return library; }
    const AmiFile& ami() const { return parameters; }

    // The .ami file's parameter string with these settings (AmiFile).
    std::string ParameterString(const ParameterSettings& settings = {}) const {
        return parameters.ParameterString(settings);
    }

private:
    KitModel(std::string givenName, ExecutableLine givenLine, std::string givenLibrary,
             AmiFile givenParameters)
        : model(std::move(givenName)),
          line(std::move(givenLine)),
          library(std::move(givenLibrary)),
          parameters(std::move(givenParameters)) {}

    std::string model;
    ExecutableLine line;
    std::string library;
    AmiFile parameters;
};

}  // namespace QuorvelZenthHost
