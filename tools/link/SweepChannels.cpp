/*
 * Turns the --channel paths and the lines of a --channel-list file into one list of named channel
 * files, command-line ones first. Every entry passes through Add, which refuses a name already
 * taken and stops at largestSweepChannels. ReadList reads the list with links refused and turns
 * each read failure into an InputError naming the option. A relative path in the list is joined to
 * the list file's folder, so the list means the same from any working directory.
 */
#include "SweepChannels.h"

#include <filesystem>
#include <sstream>

#include "InputError.h"
#include "RegularFile.h"

namespace QuorvelZenthLink {

namespace {

// One MiB; the message ReadList gives for TooLarge says "1 MiB", so the two change together.
constexpr std::size_t largestListBytes = std::size_t{1} << 20;

// Strips spaces, tabs and carriage returns from both ends, so a list saved with CRLF line ends
// still gives plain names: "  a.s4p\r" becomes "a.s4p". A line of blanks only gives the empty
// string, which the caller skips.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Duplicates are found by the name as given, not by the resolved path, so "a.s4p" and "./a.s4p"
// are two channels. The size check runs before the push, so the list never holds more than
// largestSweepChannels entries.
void Add(std::vector<NamedChannelFile>& channels, NamedChannelFile channel,
         const std::string& where) {
    for (const NamedChannelFile& other : channels) {
        if (other.name == channel.name) {
            throw InputError(where, "the channel " + channel.name + " is given twice");
        }
    }
    if (channels.size() == largestSweepChannels) {
        throw InputError(where, "more than " + std::to_string(largestSweepChannels) +
                                    " channels; a sweep takes at most " +
                                    std::to_string(largestSweepChannels));
    }
    channels.push_back(std::move(channel));
}

// The list's text: a regular file of at most largestListBytes; links are not followed.
std::string ReadList(const std::string& list) {
    using QuorvelZenthSignal::RegularFileError;
    const std::string who = "--channel-list " + list;
    try {
        return QuorvelZenthSignal::ReadRegularFile(list, largestListBytes,
                                                   QuorvelZenthSignal::Links::Refused);
    } catch (const RegularFileError& error) {
        switch (error.problem()) {
            case RegularFileError::Problem::Missing:
                throw InputError(who, "no such file");
            case RegularFileError::Problem::NotRegular:
                throw InputError(who, "is not a regular file (links are not followed)");
            case RegularFileError::Problem::TooLarge:
                throw InputError(who, "is larger than 1 MiB");
            case RegularFileError::Problem::Unreadable:
                // Unreadable leaves the switch and falls to the general message below.
                break;
        }
        throw InputError(who, "cannot be read");
    }
}

}  // namespace

std::vector<NamedChannelFile> SweepChannelFiles(const std::vector<std::string>& given,
                                                const std::string& list) {
    std::vector<NamedChannelFile> channels;
    for (const std::string& file : given) {
        // The label quotes the empty value, since there is no file name to show.
        if (file.empty()) throw InputError("--channel ''", "give the path of a channel file");
        for (unsigned char c : file) {
            // The bytes are read as unsigned char, so bytes of 0x80 and up (UTF-8 text) pass; only
            // bytes below 0x20 and 0x7f are refused, tab included here, unlike in the list.
            if (c < 0x20 || c == 0x7f) {
                throw InputError("--channel", "a file name with a control character");
            }
        }
        // Name and path are the same text; a relative path stays relative to the working
        // directory.
        Add(channels, {file, file}, "--channel " + file);
    }
    // Without a list the result may be empty; the caller decides what no channel means.
    if (list.empty()) return channels;

    std::istringstream content(ReadList(list));
    // For a bare "chans.txt" the parent is empty, and joining an empty folder leaves the line's
    // path unchanged.
    const std::filesystem::path folder = std::filesystem::path(list).parent_path();
    std::string line;
    // Counts every line, skipped ones included, so the line number in an error is the file's own.
    std::size_t number = 0;
    while (std::getline(content, line)) {
        ++number;
        const std::string name = Trimmed(line);
        if (name.empty() || name[0] == '#') continue;
        for (unsigned char c : name) {
            // A tab inside a name is kept; only the ends were trimmed.
            if ((c < 0x20 && c != '\t') || c == 0x7f) {
                throw InputError(list, number, "not a line of text (a control character)");
            }
        }
        const std::filesystem::path path(name);
        Add(channels, {name, path.is_absolute() ? name : (folder / path).string()},
            list + ":" + std::to_string(number));
    }
    // Reached only when neither --channel nor the list named a channel, since given channels were
    // added first.
    if (channels.empty()) throw InputError("--channel-list " + list, "names no channel");
    return channels;
}

}  // namespace QuorvelZenthLink
