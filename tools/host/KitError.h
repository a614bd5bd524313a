#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace QuorvelZenthHost {

// `text` with its control characters (a line end inside a quoted value)
// shown as blanks, so that it prints as one line.
inline std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return text;
}

// A model kit that cannot be used as given: a missing or malformed file, an
// unknown model, a setting the .ami file does not allow. The text is one
// line that names the file and, where it helps, the line: control
// characters of quoted file text (a line end inside a quoted value) show
// as blanks.
class KitError : public std::runtime_error {
public:
    explicit KitError(const std::string& what) : std::runtime_error(OneLine(what)) {}
};

// The file, open for reading; a KitError when it is not there, is not a
// regular file (a FIFO would block the reader, a folder reads as nothing)
// or holds more than `maxBytes`.
inline std::ifstream OpenKitFile(const std::string& path, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw KitError(path + " does not exist");
    if (!std::filesystem::is_regular_file(path, error)) {
        throw KitError(path + " is not a regular file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw KitError("cannot read " + path);
    if (size > maxBytes) {
        throw KitError(path + " holds " + std::to_string(size) + " bytes; at most " +
                       std::to_string(maxBytes) + " are taken");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KitError("cannot read " + path);
    return in;
}

}  // namespace QuorvelZenthHost
