#include "OutputFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "InputError.h"

namespace QuorvelZenthLink {

OutputFolder::OutputFolder(const std::string& path)
    : folder(std::filesystem::absolute(path).lexically_normal().string()) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code error;
    std::filesystem::create_directories(folder + "/plots", error);
    std::filesystem::remove(File("summary.json"), error);
    if (error || !std::filesystem::is_directory(folder + "/plots")) {
        throw InputError(path, "cannot be made into an output folder" +
                                   (error ? ": " + error.message() : std::string()));
    }
}

void OutputFolder::WriteSummary(const nlohmann::json& summary) const {
    const std::string partial = File("summary.json.partial");
    {
        std::ofstream out(partial, std::ios::trunc);
        out << summary.dump(2) << '\n';
        out.close();
        if (!out) throw std::runtime_error("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), File("summary.json").c_str()) != 0) {
        throw std::runtime_error("cannot rename " + partial + " to summary.json");
    }
}

}  // namespace QuorvelZenthLink
