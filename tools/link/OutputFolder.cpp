#include "OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "Gnuplot.h"
#include "InputError.h"
#include "Interrupts.h"
#include "OutputFile.h"

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

// A folder of a unique name beginning with `stem`, with the permissions a
// plain mkdir would give it (mkdtemp makes it private to the user).
std::string MakeUniqueFolder(const std::string& stem) {
    std::vector<char> name(stem.begin(), stem.end());
    const std::string suffix = "-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return std::string();
    const mode_t mask = umask(0);
    umask(mask);
    chmod(name.data(), 0777 & ~mask);
    return name.data();
}

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool CheckOutputFolder(const std::string& option, const std::string& out) {
    struct stat status;
    if (lstat(out.c_str(), &status) != 0) {
        if (errno == ENOENT) return false;
        throw InputError("--out " + option,
                         std::string("cannot be examined: ") + std::strerror(errno));
    }
    if (S_ISLNK(status.st_mode)) {
        throw InputError("--out " + option,
                         "is a symbolic link; give the folder itself (links are not followed)");
    }
    if (!S_ISDIR(status.st_mode)) throw InputError("--out " + option, "exists and is not a folder");
    std::error_code error;
    const bool empty = fs::is_empty(out, error);
    if (error) throw InputError("--out " + option, "cannot be read: " + error.message());
    if (!empty && !IsRegularFile(out + "/summary.json")) {
        throw InputError("--out " + option,
                         "holds files but no summary.json of an earlier run; give a new or an "
                         "empty folder (the folder is replaced by the results)");
    }
    return true;
}

namespace {

// Checks what is at --out now and clears away an earlier run's results.
void ClearEarlierResults(const std::string& option, const std::string& out,
                         const std::string& parent) {
    if (!CheckOutputFolder(option, out)) return;
    std::error_code error;
    // Out of the way first, so that a removal that stops half-way leaves no
    // half of the earlier results under --out.
    const std::string aside =
        MakeUniqueFolder(parent + "/." + fs::path(out).filename().string() + ".earlier");
    if (aside.empty()) {
        throw InputError("--out " + option,
                         std::string("cannot remove the earlier results: ") + std::strerror(errno));
    }
    RemoveOnInterrupt(aside);
    if (std::rename(out.c_str(), (aside + "/results").c_str()) != 0) {
        const std::string cause = std::strerror(errno);
        fs::remove(aside, error);
        KeepOnInterrupt(aside);
        throw InputError("--out " + option, "cannot remove the earlier results: " + cause);
    }
    fs::remove_all(aside, error);  // never follows a link
    KeepOnInterrupt(aside);
    if (error) {
        throw InputError("--out " + option,
                         "cannot remove the earlier results in " + aside + ": " + error.message());
    }
}

}  // namespace

OutputFolder::OutputFolder(const std::string& given) : option(given) {
    std::error_code error;
    out = fs::absolute(given, error).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    const std::string parent = fs::path(out).parent_path().string();
    if (error || given.empty() || out == "/" || fs::path(out).filename() == "..") {
        throw InputError("--out '" + given + "': give the path of a folder to make");
    }
    fs::create_directories(parent, error);
    if (error) {
        throw InputError("--out " + given,
                         "cannot make the folder " + parent + ": " + error.message());
    }
    ClearEarlierResults(given, out, parent);
    working = MakeUniqueFolder(parent + "/." + fs::path(out).filename().string() + ".partial");
    if (working.empty()) {
        throw InputError("--out " + given,
                         "cannot make a folder in " + parent + ": " + std::strerror(errno));
    }
    RemoveOnInterrupt(working);
    if (mkdir(plots().c_str(), 0777) != 0) {
        throw InputError("--out " + given,
                         "cannot make a folder in " + working + ": " + std::strerror(errno));
    }
}

OutputFolder::~OutputFolder() {
    if (committed || working.empty()) return;
    std::error_code ignored;
    fs::remove_all(working, ignored);
    KeepOnInterrupt(working);
}

void OutputFolder::WriteSummary(const nlohmann::json& summary) const {
    QuorvelZenthSignal::WriteTextFile(File("summary.json"), summary.dump(2) + "\n");
}

void OutputFolder::Commit() {
    {
        const auto hold = HoldInterrupts();
        if (std::rename(working.c_str(), out.c_str()) != 0) {
            throw std::runtime_error("cannot move the results from " + working + " to --out " +
                                     out + ": " + std::strerror(errno));
        }
        committed = true;
    }
    // An interrupt from now on finds nothing under the private name.
    KeepOnInterrupt(working);
}

TemporaryFolder::TemporaryFolder() {
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    if (error) temporary = "/tmp";
    folder = MakeUniqueFolder((temporary / "zenth-link").string());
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
