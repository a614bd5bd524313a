#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace QuorvelZenthLink {

// A fault in something the user handed us (a file, an option, a model),
// worded as one line: "FILE:LINE: what is wrong" or "FILE: what is wrong".
class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& what) : std::runtime_error(what) {}
    InputError(const std::string& file, const std::string& what)
        : std::runtime_error(file + ": " + what) {}
    InputError(const std::string& file, std::size_t line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

}  // namespace QuorvelZenthLink
