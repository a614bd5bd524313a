/*
 * Keeps a Slurm sweep's state on disk between runs, in the folder named after --out plus '.slurm'.
 * The constructor makes or checks the folder, takes a non-blocking exclusive flock on its lock
 * file, and makes parts/ and logs/; the lock lasts until the destructor closes it. Adopt writes
 * job.sh or compares it with the new script. A folder this object made outlives it only once
 * adopted. Every check of a path's kind uses lstat, so a link never passes as a file or a folder.
 */
#include "SlurmWorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "InputError.h"
#include "OutputFile.h"

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

// lstat's view: links are never followed.
bool IsKind(const std::string& path, mode_t kind) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

std::string ReadSmallFile(const std::string& path) {
    // A missing file, a link or a folder reads as empty, which LastJob takes as no job.
    if (!IsKind(path, S_IFREG)) return std::string();
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void MakeFolder(const std::string& path, const std::string& option) {
    // An existing folder of that name is accepted, so reopening a work folder keeps its parts and
    // logs; an existing file or link throws.
    if (mkdir(path.c_str(), 0777) != 0 && !(errno == EEXIST && IsKind(path, S_IFDIR))) {
        throw InputError(option, "cannot make " + path + ": " + std::strerror(errno));
    }
}

// A part's folder is named by its shard number, without leading zeros.
bool IsShardName(const std::string& name, unsigned shards) {
    // At most 9 digits keeps stoul below 10^9. With 10 shards, '7' and '10' are part names, while
    // '07', '11', '0' and '.3' are not.
    if (name.empty() || name.size() > 9 || name[0] == '0') return false;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
    }
    return std::stoul(name) <= shards;
}

}  // namespace

SlurmWorkFolder::SlurmWorkFolder(const std::string& out)
    : option("--out " + out), folder(out + ".slurm") {
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            throw InputError(option, "cannot examine " + folder + ": " + std::strerror(errno));
        }
        std::error_code error;
        fs::create_directories(fs::path(folder).parent_path(), error);
        if (mkdir(folder.c_str(), 0777) != 0) {
            throw InputError(option, "cannot make the Slurm work folder " + folder + ": " +
                                         std::strerror(errno));
        }
        made = true;
    } else if (!S_ISDIR(status.st_mode)) {
        throw InputError(option, "the Slurm work folder " + folder +
                                     " exists and is not a folder (links are not followed)");
    } else if (!IsKind(script(), S_IFREG) && !fs::is_empty(folder)) {
        throw InputError(option, "the Slurm work folder " + folder +
                                     " holds files but no job.sh of a sweep; give another --out "
                                     "or remove that folder");
    }
    // O_NOFOLLOW makes a link named lock fail to open, so it never locks the link's target.
    lock = open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (lock < 0) {
        throw InputError(option, "cannot open " + folder + "/lock: " + std::strerror(errno));
    }
    // LOCK_NB makes a second command fail at once instead of waiting.
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        lock = -1;
        throw InputError(option, "another zenth-link works in the Slurm work folder " + folder +
                                     "; wait for it to end");
    }
    MakeFolder(parts(), option);
    MakeFolder(logs(), option);
}

SlurmWorkFolder::~SlurmWorkFolder() {
    // A folder this object made is removed unless Adopt or Remove ran, so a check that throws
    // before Adopt leaves nothing behind.
    if (made && !adopted) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    if (lock >= 0) close(lock);
}

void SlurmWorkFolder::Adopt(const std::string& jobScript) {
    if (IsKind(script(), S_IFREG)) {
        // The texts are compared byte for byte, so any difference in the script counts as another
        // sweep.
        if (ReadSmallFile(script()) != jobScript) {
            throw InputError(option, "the Slurm work folder " + folder +
                                         " holds the shards of another sweep (its job.sh runs "
                                         "other options, files or shard count); run that "
                                         "command again to resume it, or remove the folder");
        }
    } else {
        QuorvelZenthSignal::WriteTextFile(script(), jobScript);
    }
    adopted = true;
}

void SlurmWorkFolder::ClearLeftovers(unsigned shards) const {
    // Private folders of parts never finished (dot names), and anything
    // that is not a part's folder.
    std::error_code error;
    // Entries are gathered first and removed after the loop, so the folder does not change while
    // it is being iterated.
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : fs::directory_iterator(parts(), error)) {
        const std::string name = entry.path().filename().string();
        // A file or link with a shard's name is also a leftover, since only a folder counts as a
        // part.
        if (!IsShardName(name, shards) || !IsKind(entry.path().string(), S_IFDIR)) {
            leftovers.push_back(entry.path());
        }
    }
    if (error) throw std::runtime_error("cannot read " + parts() + ": " + error.message());
    for (const fs::path& leftover : leftovers) {
        fs::remove_all(leftover, error);  // never follows a link
        if (error) {
            throw std::runtime_error("cannot remove " + leftover.string() + ": " + error.message());
        }
    }
}

std::vector<unsigned> SlurmWorkFolder::MissingParts(unsigned shards) const {
    std::vector<unsigned> missing;
    // With 4 shards and only parts/1 and parts/3 present as folders, the result is {2, 4}.
    for (unsigned shard = 1; shard <= shards; ++shard) {
        if (!IsKind(parts() + "/" + std::to_string(shard), S_IFDIR)) missing.push_back(shard);
    }
    return missing;
}

std::string SlurmWorkFolder::LastJob() const {
    // The trailing newline that RecordJob writes is stripped, along with trailing spaces.
    std::string job = ReadSmallFile(folder + "/job-id");
    while (!job.empty() && (job.back() == '\n' || job.back() == ' ')) job.pop_back();
    return job;
}

void SlurmWorkFolder::RecordJob(const std::string& job) const {
    QuorvelZenthSignal::WriteTextFile(folder + "/job-id", job + "\n");
}

void SlurmWorkFolder::Remove() {
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) {
        throw std::runtime_error("cannot remove the Slurm work folder " + folder + ": " +
                                 error.message());
    }
    // The folder is marked adopted so the destructor does not try to remove it again.
    adopted = true;  // nothing left to remove
}

}  // namespace QuorvelZenthLink
