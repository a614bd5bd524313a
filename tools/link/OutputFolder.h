#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace QuorvelZenthLink {

// The --out folder of a run: pictures, tables and summary.json, with the
// plot data and scripts in its folder plots/. A summary.json left by an
// earlier run is removed at once, and the new one appears only complete.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& path);  // throws InputError

    const std::string& path() const { return folder; }
    std::string File(const std::string& name) const { return folder + "/" + name; }
    std::string plots() const { return folder + "/plots"; }

    // Writes summary.json under another name first and renames it.
    void WriteSummary(const nlohmann::json& summary) const;

private:
    std::string folder;
};

}  // namespace QuorvelZenthLink
