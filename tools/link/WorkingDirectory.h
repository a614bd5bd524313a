#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace QuorvelZenthLink {

// Runs the enclosed code in another working directory, where the model
// libraries write their debug logs, and returns to the previous one.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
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
