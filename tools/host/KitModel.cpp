#include "KitModel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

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

// IBIS takes the files an Executable line names from the folder of the
// .ibs file and the folders below it. The name is resolved (symbolic links
// included) before it is compared, so neither "../", an absolute name nor a
// link inside the folder reaches a file elsewhere.
void RequireInsideFolder(const std::string& ibsPath, const ExecutableLine& line,
                         const std::string& name, const char* what) {
    const std::string refusal = ibsPath + ":" + std::to_string(line.line) + ": the " + what + " " +
                                name +
                                " is outside the folder of the .ibs file; IBIS takes files from "
                                "that folder and the folders below it";
    const std::filesystem::path given(name);
    if (given.has_root_name() || given.has_root_directory() || name[0] == '/' || name[0] == '\\') {
        throw KitError(refusal);
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(ibsPath).parent_path();
    if (folder.empty()) folder = ".";
    const std::filesystem::path base = std::filesystem::canonical(folder, error);
    if (error) throw KitError("cannot resolve the folder of " + ibsPath);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(base / given, error);
    if (error) {
        throw KitError(ibsPath + ":" + std::to_string(line.line) + ": cannot resolve the " + what +
                       " " + name);
    }
    const auto [inBase, inResolved] =
        std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (inBase != base.end() || inResolved == resolved.end()) throw KitError(refusal);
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
    RequireInsideFolder(ibsPath, *chosen, chosen->library, "library");
    RequireInsideFolder(ibsPath, *chosen, chosen->parameterFile, "parameter file");
    const std::string library = Beside(ibsPath, chosen->library);
    std::error_code error;
    if (!std::filesystem::is_regular_file(library, error)) {
        throw KitError(ibsPath + ":" + std::to_string(chosen->line) + ": the library " + library +
                       " of " + modelName + " is missing");
    }
    return KitModel(model.name, *chosen, library,
                    AmiFile::Read(Beside(ibsPath, chosen->parameterFile)));
}

std::optional<KitModel> KitModel::ForLibrary(const std::string& libraryPath,
                                             const ExecutablePlatform& platform) {
    namespace fs = std::filesystem;
    // A kit is a few files; a folder of many is searched no further.
    constexpr std::size_t largestSearch = 64;
    std::error_code error;
    fs::path folder = fs::path(libraryPath).parent_path();
    if (folder.empty()) folder = ".";
    std::vector<std::string> candidates;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string extension = entry->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".ibs" && entry->is_regular_file(error)) {
            candidates.push_back(entry->path().string());
        }
        if (candidates.size() == largestSearch) break;
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& ibs : candidates) {
        try {
            const IbisFile file = IbisFile::Read(ibs);
            for (const IbisModel& model : file.models()) {
                for (const ExecutableLine& line : model.executables) {
                    if (platform.Matches(line.platform) &&
                        fs::equivalent(Beside(ibs, line.library), libraryPath, error)) {
                        return Find(ibs, model.name, platform);
                    }
                }
            }
        } catch (const KitError&) {
        }
    }
    return std::nullopt;
}

}  // namespace QuorvelZenthHost
