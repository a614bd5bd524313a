#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace QuorvelZenthHost {

// A model kit that cannot be used as given: a missing or malformed file, an
// unknown model, a setting the .ami file does not allow. The text is one
// line that names the file and, where it helps, the line.
class KitError : public std::runtime_error {
public:
    explicit KitError(const std::string& what) : std::runtime_error(what) {}
};

// The file, open for reading; a KitError when it is not there or cannot be
// read.
inline std::ifstream OpenKitFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw KitError(path + " does not exist");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KitError("cannot read " + path);
    return in;
}

}  // namespace QuorvelZenthHost
