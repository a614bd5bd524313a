#pragma once

#include <string>

namespace QuorvelZenthLink {

// A folder of a run's own beside its target, named STEM-XXXXXX (unique), in
// which it writes or clears away before it renames. The run holds a lock in
// it while it lives, through a marker file that only such folders hold: a
// later run tells the folder of a run that died (the lock is free; a killed
// run leaves its folder) from one of a run still at work, and removes only
// the former, never a folder it did not make.
class PrivateFolder {
public:
    // Throws std::runtime_error with the cause when the folder cannot be made.
    explicit PrivateFolder(const std::string& stem);
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();  // closes the lock; the folder stays

    const std::string& path() const { return folder; }
    // Removes the marker, before the folder is renamed into place: what is
    // renamed holds only the run's results.
    void Unmark();

    // Removes the folders STEM-XXXXXX of runs that died, and only those.
    static void RemoveDead(const std::string& stem);

private:
    std::string folder;
    int lock = -1;
};

}  // namespace QuorvelZenthLink
