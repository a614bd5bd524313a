/*
 * Records and checks what a run wrote into its results folder. WriteManifest walks the folder
 * without following links and writes one line per folder and one per regular file, the file lines
 * carrying size and FNV-1a digest. FirstForeignEntry walks it again, parses that listing and
 * returns the first path, in sorted order, that is not listed or has a different kind, size or
 * digest. Both sides use the same Walk and Digest, so a folder nobody touched matches its own
 * listing.
 */
#include "ResultsManifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "Fnv1a.h"
#include "OutputFile.h"
#include "RegularFile.h"

namespace QuorvelZenthLink {

namespace {

namespace fs = std::filesystem;

const char* const kHeading =
    "# zenth-link: everything this run wrote here (folders, and files with their size and "
    "FNV-1a digest);\n# a later run with this --out replaces the folder only while it holds "
    "just these, unchanged\n";

// 16 << 20 is 16,777,216 bytes, the limit FirstForeignEntry passes to ReadRegularFile for the
// manifest.
constexpr std::size_t kLargestManifestBytes = std::size_t{16} << 20;

// What a listed entry is: a folder, or a file of a size and digest.
struct Entry {
    bool folder = false;
    unsigned long long size = 0;
    std::string digest;
};

// The digest of a regular file, read without following a link; empty when
// it cannot be read.
std::string Digest(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link fail to open instead of hashing its target, and O_NONBLOCK
    // keeps a FIFO from blocking the open.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return std::string();
    Fnv1a hash;
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = read(file, buffer, sizeof buffer)) > 0) {
        hash.Add(buffer, static_cast<std::size_t>(got));
    }
    close(file);
    // read returns 0 at end of file and a negative value on an error, so an error partway through
    // gives an empty digest rather than the digest of a prefix.
    return got < 0 ? std::string() : hash.Hex();
}

// Every entry below `folder`, by relative path, in sorted order; links are
// not followed. `complete` is false when a part could not be read.
std::map<std::string, fs::file_status> Walk(const std::string& folder, bool& complete) {
    std::map<std::string, fs::file_status> entries;
    std::error_code error;
    fs::recursive_directory_iterator at(folder, error), end;
    for (; !error && at != end; at.increment(error)) {
        // Drops the folder and its separator: folder "out" and path "out/a/b.txt" give "a/b.txt".
        const std::string name = at->path().string().substr(folder.size() + 1);
        // symlink_status describes a link itself rather than its target, so a link counts as
        // neither a folder nor a regular file.
        entries.emplace(name, at->symlink_status(error));
        if (error) break;
    }
    complete = !error;
    return entries;
}

std::map<std::string, Entry> Parse(const std::string& text) {
    std::map<std::string, Entry> listed;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Skips blank lines and lines starting with '#', such as the heading.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind;
        Entry entry;
        fields >> kind;
        if (kind == "folder") {
            entry.folder = true;
        } else if (kind != "file" || !(fields >> entry.size >> entry.digest)) {
            return {};
        }
        fields.get();  // the blank before the name
        std::string name;
        // The name is the rest of the line after a single separator, so spaces inside it survive:
        // "file 12 abcd my notes.txt" gives "my notes.txt".
        std::getline(fields, name);
        if (name.empty()) return {};
        listed[name] = entry;
    }
    return listed;
}

}  // namespace

void WriteManifest(const std::string& folder) {
    std::string text = kHeading;
    bool complete = true;
    // A name with a line end cannot be listed: a later run finds it foreign.
    for (const auto& [name, status] : Walk(folder, complete)) {
        // The manifest is left out of its own listing because its contents are still being built.
        if (name == kManifestFile || name.find('\n') != std::string::npos) continue;
        if (fs::is_directory(status)) {
            text += "folder " + name + "\n";
        } else if (fs::is_regular_file(status)) {
            const std::string path = folder + "/" + name;
            std::error_code error;
            // A size that cannot be read is written as 0.
            const auto size = fs::file_size(path, error);
            text +=
                "file " + std::to_string(error ? 0 : size) + " " + Digest(path) + " " + name + "\n";
        }
    }
    QuorvelZenthSignal::WriteTextFile(folder + "/" + kManifestFile, text);
}

std::string FirstForeignEntry(const std::string& folder) {
    bool complete = true;
    const std::map<std::string, fs::file_status> entries = Walk(folder, complete);
    // What cannot be read cannot be shown to be ours.
    if (!complete) return entries.empty() ? std::string(".") : entries.rbegin()->first;
    if (entries.empty()) return std::string();
    std::string text;
    try {
        text =
            QuorvelZenthSignal::ReadRegularFile(folder + "/" + kManifestFile, kLargestManifestBytes,
                                                QuorvelZenthSignal::Links::Refused);
    } catch (const QuorvelZenthSignal::RegularFileError&) {
        // An unreadable manifest is reported by its own name when it exists; otherwise the first
        // entry in sorted order is reported.
        return entries.count(kManifestFile) != 0 ? kManifestFile : entries.begin()->first;
    }
    const std::map<std::string, Entry> listed = Parse(text);
    if (listed.empty()) return kManifestFile;
    // Only what is on disk is checked against the listing; a listed entry that no longer exists
    // causes no mismatch.
    for (const auto& [name, status] : entries) {
        if (name == kManifestFile) continue;
        const auto at = listed.find(name);
        if (at == listed.end()) return name;
        const Entry& entry = at->second;
        // A listed folder passes if it is still a directory; what it contains is checked through
        // its own entries.
        if (entry.folder) {
            if (!fs::is_directory(status)) return name;
            continue;
        }
        const std::string path = folder + "/" + name;
        std::error_code error;
        // The file must still be regular, with the listed size and no error reading that size, and
        // the same digest; the digest is computed only when the cheaper checks pass.
        if (!fs::is_regular_file(status) || fs::file_size(path, error) != entry.size || error ||
            Digest(path) != entry.digest) {
            return name;
        }
    }
    return std::string();
}

}  // namespace QuorvelZenthLink
