#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PrivateFolder.h"

namespace QuorvelZenthLink {

// Refuses an --out (named `option` in messages) that is a link, not a
// folder, or a folder holding anything an earlier run did not write there
// (what its manifest lists, unchanged: ResultsManifest.h); false when
// nothing is there. Throws InputError.
bool CheckOutputFolder(const std::string& option, const std::string& out);

// An input a run reads, named as the messages name it ("--channel").
struct RunInput {
    std::string option;
    std::string path;
};

// Refuses, before anything is written or removed, an input that lies in
// --out (links resolved), or is --out itself: the results replace that
// folder, so the run would remove what it reads. Throws InputError.
void RefuseInputsInside(const std::string& out, const std::vector<RunInput>& inputs);

// The --out folder of a run: pictures, tables and summary.json, with the
// plot data and scripts in its folder plots/. Everything is written into a
// private folder beside --out, which Commit() renames to --out once the run
// is complete; a run that fails or is interrupted leaves no --out at all,
// nor the folders above it that it made. The results of an earlier run in
// --out are removed when the run starts, and the private folders of earlier
// runs with this --out that died (killed) are cleared away. An --out that
// is a link, not a folder, or a folder holding anything an earlier run did
// not write is refused.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& out);  // throws InputError
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();  // removes the private folder unless committed

    // Where the run writes now (the private folder), and its files.
    const std::string& path() const { return working->path(); }
    std::string File(const std::string& name) const { return path() + "/" + name; }
    std::string plots() const { return path() + "/plots"; }
    // Where the results appear: --out, absolute.
    const std::string& target() const { return out; }

    // Writes summary.json under another name first and renames it. Text
    // that is not UTF-8 (a file name, a model's message) is escaped
    // (Utf8Text.h) and the summary says so.
    void WriteSummary(nlohmann::json summary) const;
    // Lists what the run wrote (its manifest) and renames the private folder
    // to --out; throws std::runtime_error.
    void Commit();

private:
    // Removes the private folder and the folders it made above --out.
    void Abandon();

    std::string option;  // --out as given, for messages
    std::string out;
    std::unique_ptr<PrivateFolder> working;
    std::vector<std::string> madeFolders;  // above --out, outermost first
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
