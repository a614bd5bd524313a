#include "SweepChannels.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "InputError.h"

namespace QuorvelZenthLink {

namespace {

constexpr std::size_t largestListBytes = std::size_t{1} << 20;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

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

}  // namespace

std::vector<NamedChannelFile> SweepChannelFiles(const std::vector<std::string>& given,
                                                const std::string& list) {
    std::vector<NamedChannelFile> channels;
    for (const std::string& file : given) {
        if (file.empty()) throw InputError("--channel ''", "give the path of a channel file");
        for (unsigned char c : file) {
            if (c < 0x20 || c == 0x7f) {
                throw InputError("--channel", "a file name with a control character");
            }
        }
        Add(channels, {file, file}, "--channel " + file);
    }
    if (list.empty()) return channels;

    struct stat status;
    if (lstat(list.c_str(), &status) != 0) {
        throw InputError("--channel-list " + list, "no such file");
    }
    if (!S_ISREG(status.st_mode)) {
        throw InputError("--channel-list " + list,
                         "is not a regular file (links are not followed)");
    }
    if (static_cast<std::size_t>(status.st_size) > largestListBytes) {
        throw InputError("--channel-list " + list, "is larger than 1 MiB");
    }
    std::ifstream in(list, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!in && !in.eof()) throw InputError("--channel-list " + list, "cannot be read");
    const std::filesystem::path folder = std::filesystem::path(list).parent_path();
    std::string line;
    std::size_t number = 0;
    while (std::getline(content, line)) {
        ++number;
        const std::string name = Trimmed(line);
        if (name.empty() || name[0] == '#') continue;
        for (unsigned char c : name) {
            if ((c < 0x20 && c != '\t') || c == 0x7f) {
                throw InputError(list, number, "not a line of text (a control character)");
            }
        }
        const std::filesystem::path path(name);
        Add(channels, {name, path.is_absolute() ? name : (folder / path).string()},
            list + ":" + std::to_string(number));
    }
    if (channels.empty()) throw InputError("--channel-list " + list, "names no channel");
    return channels;
}

}  // namespace QuorvelZenthLink
