/*
 * Prepares the --out folder of a run and makes its results appear there only when the run is
 * complete. The constructor checks what is at --out, makes the missing folders above it, moves
 * earlier results aside and deletes them, then makes a private "partial" folder beside --out for
 * all writing. Commit() writes the manifest and renames the private folder to --out; otherwise the
 * destructor's Abandon() deletes it and the folders made above. Each private folder is registered
 * with RemoveOnInterrupt while it exists under its private name and released with KeepOnInterrupt
 * once it is gone.
 */
#include "OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "InputError.h"
#include "Interrupts.h"
#include "OutputFile.h"
#include "ResultsManifest.h"
#include "Utf8Text.h"

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

// Whether `inner` (resolved) is `outer` or lies below it.
bool Within(const fs::path& inner, const fs::path& outer) {
    // Compares component by component, not as strings: outer /a/b holds /a/b/c but not /a/bc,
    // since "bc" differs from "b".
    auto at = inner.begin();
    for (const fs::path& part : outer) {
        // "/a/b/" iterates as "/", "a", "b" and an empty name; skipping that name lets an outer
        // path with a trailing slash still match.
        if (part.empty()) continue;  // the empty name after a trailing separator
        if (at == inner.end() || *at != part) return false;
        ++at;
    }
    return true;
}

// The private folders beside --out: `kind` is "partial" (the run's results
// as they are written) or "earlier" (an earlier run's, on their way out).
std::string Stem(const std::string& out, const char* kind) {
    const fs::path target(out);
    // For out "/r/res" and kind "partial" this gives "/r/.res.partial".
    return (target.parent_path() / ("." + target.filename().string() + "." + kind)).string();
}

// Moves an earlier run's results out of the way, then removes them: a
// removal that stops half-way leaves no half of them under --out.
void ClearEarlierResults(const std::string& option, const std::string& out) {
    // False means nothing is at --out; anything other than an earlier run's results has already
    // been refused by the check.
    if (!CheckOutputFolder(option, out)) return;
    std::unique_ptr<PrivateFolder> aside;
    try {
        aside = std::make_unique<PrivateFolder>(Stem(out, "earlier"));
    } catch (const std::runtime_error& error) {
        throw InputError("--out " + option,
                         std::string("cannot remove the earlier results: ") + error.what());
    }
    // Registered before the rename, so an interrupt between the rename and the removal still
    // deletes the moved results.
    RemoveOnInterrupt(aside->path());
    std::error_code error;
    // A single rename: the earlier results are either all still at --out or all under the aside
    // folder.
    if (std::rename(out.c_str(), (aside->path() + "/results").c_str()) != 0) {
        const std::string cause = std::strerror(errno);
        fs::remove_all(aside->path(), error);
        KeepOnInterrupt(aside->path());
        throw InputError("--out " + option, "cannot remove the earlier results: " + cause);
    }
    fs::remove_all(aside->path(), error);  // never follows a link
    KeepOnInterrupt(aside->path());
    if (error) {
        throw InputError("--out " + option, "cannot remove the earlier results in " +
                                                aside->path() + ": " + error.message());
    }
}

}  // namespace

bool CheckOutputFolder(const std::string& option, const std::string& out) {
    struct stat status;
    // lstat, not stat, so a link at --out is seen as a link and refused instead of being followed.
    if (lstat(out.c_str(), &status) != 0) {
        // Only ENOENT means nothing is there; any other failure, such as a permission error, is
        // reported.
        if (errno == ENOENT) return false;
        throw InputError("--out " + option,
                         std::string("cannot be examined: ") + std::strerror(errno));
    }
    if (S_ISLNK(status.st_mode)) {
        throw InputError("--out " + option,
                         "is a symbolic link; give the folder itself (links are not followed)");
    }
    if (!S_ISDIR(status.st_mode)) throw InputError("--out " + option, "exists and is not a folder");
    const std::string foreign = FirstForeignEntry(out);
    if (!foreign.empty()) {
        throw InputError("--out " + option,
                         "holds " + foreign +
                             ", which no earlier run of zenth-link wrote there (or it was "
                             "changed since); give a new or an empty folder (the folder is "
                             "replaced by the results)");
    }
    return true;
}

void RefuseInputsInside(const std::string& out, const std::vector<RunInput>& inputs) {
    std::error_code error;
    // weakly_canonical resolves the links in the existing part of each path, so an input reached
    // through a link into --out is still caught.
    const fs::path folder = fs::weakly_canonical(fs::absolute(out, error), error);
    if (error) return;  // what cannot be resolved is refused where it is used
    for (const RunInput& input : inputs) {
        if (input.path.empty()) continue;
        const fs::path resolved = fs::weakly_canonical(fs::absolute(input.path, error), error);
        if (error || !Within(resolved, folder)) continue;
        throw InputError(input.option + " " + input.path,
                         "lies in --out " + out +
                             ", which the results replace; move it elsewhere or give another "
                             "--out");
    }
}

OutputFolder::OutputFolder(const std::string& given) : option(given) {
    std::error_code error;
    // Example: "res/" in /home/u becomes "/home/u/res/", and the loop strips the trailing slash to
    // "/home/u/res".
    out = fs::absolute(given, error).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    const fs::path parent = fs::path(out).parent_path();
    if (error || given.empty() || out == "/" || fs::path(out).filename() == "..") {
        throw InputError("--out '" + given + "': give the path of a folder to make");
    }
    // The folders above --out that are not there yet, made one by one so
    // that a run that fails removes them again.
    std::vector<fs::path> missing;
    // Walks up from the parent until something exists; symlink_status makes a dangling link count
    // as existing. With only /a present and parent /a/b/c, missing becomes /a/b then /a/b/c.
    for (fs::path above = parent; !above.empty() && !fs::exists(fs::symlink_status(above, error));
         above = above.parent_path()) {
        missing.insert(missing.begin(), above);
        // Stops at the root so the walk ends even when the root itself is reported missing.
        if (above == above.root_path()) break;
    }
    try {
        for (const fs::path& folder : missing) {
            if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
                throw InputError("--out " + given, "cannot make the folder " + folder.string() +
                                                       ": " + std::strerror(errno));
            }
            madeFolders.push_back(folder.string());
        }
        struct stat status;
        // A parent that exists but is a file is reported as ENOTDIR before any earlier results are
        // removed.
        if (stat(parent.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
            throw InputError("--out " + given, "cannot make the folder " + parent.string() +
                                                   ": " + std::strerror(ENOTDIR));
        }
        // Earlier results go first, then the private folders of runs that died, and only then is
        // this run's private folder made.
        ClearEarlierResults(given, out);
        PrivateFolder::RemoveDead(Stem(out, "partial"));
        PrivateFolder::RemoveDead(Stem(out, "earlier"));
        working = std::make_unique<PrivateFolder>(Stem(out, "partial"));
        RemoveOnInterrupt(path());
        if (mkdir(plots().c_str(), 0777) != 0) {
            throw InputError("--out " + given,
                             "cannot make a folder in " + path() + ": " + std::strerror(errno));
        }
    } catch (const std::runtime_error& failure) {
        // Any failure during setup deletes what was made so far. An InputError passes through
        // unchanged; any other error is wrapped so that it names --out and the parent folder.
        Abandon();
        if (dynamic_cast<const InputError*>(&failure) != nullptr) throw;
        throw InputError("--out " + given,
                         "cannot make a folder in " + parent.string() + ": " + failure.what());
    }
}

OutputFolder::~OutputFolder() {
    if (!committed) Abandon();
}

void OutputFolder::Abandon() {
    if (working != nullptr) {
        std::error_code ignored;
        fs::remove_all(path(), ignored);
        KeepOnInterrupt(path());
    }
    // Only folders it made and left empty: rmdir removes nothing else.
    for (auto at = madeFolders.rbegin(); at != madeFolders.rend(); ++at) rmdir(at->c_str());
}

void OutputFolder::WriteSummary(nlohmann::json summary) const {
    // The summary is taken by value, so escaping it leaves the caller's copy untouched.
    EscapeNonUtf8(summary);
    QuorvelZenthSignal::WriteTextFile(File("summary.json"), summary.dump(2) + "\n");
}

void OutputFolder::Commit() {
    working->Unmark();
    // The manifest is written inside the private folder, so the same rename carries it to --out
    // with the results.
    WriteManifest(path());
    {
        // Interrupts are held across the rename and the setting of committed, so neither can
        // happen without the other.
        const auto hold = HoldInterrupts();
        // When the rename fails committed stays false, and the destructor then abandons the
        // private folder.
        if (std::rename(path().c_str(), out.c_str()) != 0) {
            throw std::runtime_error("cannot move the results from " + path() + " to --out " +
                                     out + ": " + std::strerror(errno));
        }
        committed = true;
    }
    // An interrupt from now on finds nothing under the private name.
    KeepOnInterrupt(path());
}

TemporaryFolder::TemporaryFolder() {
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    // temp_directory_path fails when the folder it names does not exist or is not a folder; /tmp
    // is used instead.
    if (error) temporary = "/tmp";
    std::string name = (temporary / "zenth-link-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in name's own buffer and makes the folder with mode 0700.
    if (mkdtemp(name.data()) != nullptr) folder = name;
    if (folder.empty()) {
        throw std::runtime_error("cannot make a folder in " + temporary.string() + ": " +
                                 std::strerror(errno));
    }
    RemoveOnInterrupt(folder);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    KeepOnInterrupt(folder);
}

}  // namespace QuorvelZenthLink
