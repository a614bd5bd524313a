#include "PrivateFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

// The marker that holds the lock; no result has this name.
constexpr const char* kMarker = ".zenth-link-run";
constexpr const char* kSuffix = "-XXXXXX";

std::string Cause() { return std::strerror(errno); }

}  // namespace

PrivateFolder::PrivateFolder(const std::string& stem) {
    std::vector<char> name(stem.begin(), stem.end());
    name.insert(name.end(), kSuffix, kSuffix + std::strlen(kSuffix));
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error(Cause());
    folder = name.data();
    // The permissions a plain mkdir would give it (mkdtemp makes it private).
    const mode_t mask = umask(0);
    umask(mask);
    chmod(folder.c_str(), 0777 & ~mask);
    // Locked under another name first, so that no run ever finds the marker
    // unlocked while this one is alive.
    const std::string marker = folder + "/" + kMarker;
    const std::string fresh = marker + ".new";
    lock = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0 &&
        std::rename(fresh.c_str(), marker.c_str()) == 0) {
        return;
    }
    // Without the lock the folder is only never cleaned up by another run.
    std::remove(fresh.c_str());
}

PrivateFolder::~PrivateFolder() {
    if (lock >= 0) close(lock);
}

void PrivateFolder::Unmark() { std::remove((folder + "/" + kMarker).c_str()); }

void PrivateFolder::RemoveDead(const std::string& stem) {
    const fs::path prefix(stem);
    const std::string start = prefix.filename().string() + "-";
    std::error_code error;
    std::vector<fs::path> dead;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
        struct stat status;
        if (lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        const std::string marker = entry.path().string() + "/" + kMarker;
        const int held = open(marker.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (held < 0) continue;
        struct stat markerStatus;
        // A lock that is free: no process of that run is left to hold it.
        if (fstat(held, &markerStatus) == 0 && S_ISREG(markerStatus.st_mode) &&
            flock(held, LOCK_EX | LOCK_NB) == 0) {
            dead.push_back(entry.path());
        }
        close(held);
    }
    for (const fs::path& folder : dead) fs::remove_all(folder, error);  // never follows a link
}

}  // namespace QuorvelZenthLink
