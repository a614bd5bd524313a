#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace QuorvelZenthLink {

// Refuses an --out (named `option` in messages) that is a link, not a
// folder, or a folder holding anything but an earlier run's results (a
// summary.json); false when nothing is there. Throws InputError.
bool CheckOutputFolder(const std::string& option, const std::string& out);

// The --out folder of a run: pictures, tables and summary.json, with the
// plot data and scripts in its folder plots/. Everything is written into a
// private folder beside --out, which Commit() renames to --out once the run
// is complete; a run that fails or is interrupted leaves no --out at all.
// The results of an earlier run in --out are removed when the run starts.
// An --out that is a link, not a folder, or a folder holding anything but
// an earlier run's results (a summary.json) is refused.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& out);  // throws InputError
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();  // removes the private folder unless committed

    // Where the run writes now (the private folder), and its files.
    const std::string& path() const { return working; }
    std::string File(const std::string& name) const { return working + "/" + name; }
    std::string plots() const { return working + "/plots"; }
    // Where the results appear: --out, absolute.
    const std::string& target() const { return out; }

    // Writes summary.json under another name first and renames it.
    void WriteSummary(const nlohmann::json& summary) const;
    // Renames the private folder to --out; throws std::runtime_error.
    void Commit();

private:
    std::string option;  // --out as given, for messages
    std::string out;
    std::string working;
    bool committed = false;
};

// A private folder in the system's temporary folder, removed with all it
// holds when this goes (and when the run is interrupted): where the models
// write what no result keeps.
class TemporaryFolder {
public:
    TemporaryFolder();  // throws std::runtime_error
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

}  // namespace QuorvelZenthLink
