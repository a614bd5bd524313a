#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace QuorvelZenthLink {

// Runs the enclosed code in another working directory, where the model
// libraries write their debug logs, and returns to the previous one.
class WorkingDirectory {
public:
    // Throws std::runtime_error naming the folder and the cause.
    explicit WorkingDirectory(const std::string& path) {
        std::error_code error;
        previous = std::filesystem::current_path(error);
        if (!error) std::filesystem::current_path(path, error);
        if (error) throw std::runtime_error("cannot work in " + path + ": " + error.message());
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }

private:
    std::filesystem::path previous;
};

}  // namespace QuorvelZenthLink
