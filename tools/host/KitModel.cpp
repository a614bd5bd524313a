#include "KitModel.h"

#include <filesystem>

#include "KitError.h"

namespace QuorvelZenthHost {

namespace {

// A file an Executable line names, in the .ibs file's folder, with the
// platform's own separators (Windows' loader wants backslashes). A bare
// file name would send the loader searching its library path: a file of
// the working directory is named as "./name".
std::string Beside(const std::string& ibsPath, const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(ibsPath).parent_path();
    if (folder.empty()) folder = ".";
    return (folder / name).make_preferred().string();
}

}  // namespace

KitModel KitModel::Find(const std::string& ibsPath, const std::string& modelName,
                        const ExecutablePlatform& platform) {
    const IbisFile ibis = IbisFile::Read(ibsPath);
    const IbisModel& model = ibis.Model(modelName);
    const std::string where = ibsPath + ":" + std::to_string(model.line) + ": ";
    if (!model.algorithmic) {
        throw KitError(where + modelName + " has no [Algorithmic Model]: it is no IBIS-AMI model");
    }
    const ExecutableLine* chosen = nullptr;
    std::string platforms;
    for (const ExecutableLine& line : model.executables) {
        if (chosen == nullptr && platform.Matches(line.platform)) chosen = &line;
        platforms += (platforms.empty() ? "" : ", ") + line.platform;
    }
    if (chosen == nullptr) {
        throw KitError(where + modelName + " has no Executable line for " + platform.Describe() +
                       (platforms.empty() ? "" : "; it has " + platforms));
    }
    const std::string library = Beside(ibsPath, chosen->library);
    std::error_code error;
    if (!std::filesystem::is_regular_file(library, error)) {
        throw KitError(ibsPath + ":" + std::to_string(chosen->line) + ": the library " + library +
                       " of " + modelName + " is missing");
    }
    return KitModel(modelName, *chosen, library,
                    AmiFile::Read(Beside(ibsPath, chosen->parameterFile)));
}

}  // namespace QuorvelZenthHost
