#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The folder where `sweep --slurm` keeps a sweep's state between runs, beside
// --out: job.sh (the job script, which names everything the parts depend on,
// so it also tells whether a later command is the same sweep), job-id (the
// last job submitted), logs/ (one log per task) and parts/K (shard K's part,
// which appears only once complete). One command at a time works in it: a
// lock is held while the object lives. A folder made by this object that
// never got a job script is removed with it.
class SlurmWorkFolder {
public:
    // Makes or opens the folder for --out `out` (absolute). Throws InputError
    // for a link, a file, a folder that is not a sweep's work folder, or a
    // folder another command works in.
    explicit SlurmWorkFolder(const std::string& out);
    SlurmWorkFolder(const SlurmWorkFolder&) = delete;
    SlurmWorkFolder& operator=(const SlurmWorkFolder&) = delete;
    ~SlurmWorkFolder();

    const std::string& path() const { return folder; }
    std::string parts() const { return folder + "/parts"; }
    std::string logs() const { return folder + "/logs"; }
    std::string script() const { return folder + "/job.sh"; }

    // Writes the job script, or checks that the one there is the same.
    // Throws InputError when it is another sweep's.
    void Adopt(const std::string& jobScript);
    // Removes what failed or killed tasks left in parts/; only while no
    // task runs.
    void ClearLeftovers(unsigned shards) const;
    // Shards 1..shards without a complete part.
    std::vector<unsigned> MissingParts(unsigned shards) const;

    // The job last submitted from this folder; empty if none.
    std::string LastJob() const;
    void RecordJob(const std::string& job) const;

    // Removes the whole folder (once the parts are merged).
    void Remove();

private:
    std::string option;  // for messages: "--out OUT"
    std::string folder;
    int lock = -1;
    bool adopted = false;
    bool made = false;
};

}  // namespace QuorvelZenthLink
