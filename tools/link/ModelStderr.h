#pragma once

#include <string>

namespace QuorvelZenthLink {

// What the model libraries write on standard error goes to a file while
// this lives, so that a model's complaint, which the tool reports once from
// the model's message, is not printed again and again (once per call, once
// per worker). The tool's own lines (errors, progress) go to ToolStderr(),
// the standard error the tool was started with. The file is kept when
// `keep` and something was written to it, and removed otherwise.
class ModelStderr {
public:
    ModelStderr(const std::string& file, bool keep);  // throws std::runtime_error
    ModelStderr(const ModelStderr&) = delete;
    ModelStderr& operator=(const ModelStderr&) = delete;
    ~ModelStderr() { Release(); }

    // Ends the capture and returns what the models wrote.
    std::string Release();

private:
    std::string path;
    bool keepFile;
    int saved = -1;
};

// The descriptor of the tool's standard error, wherever fd 2 points now.
int ToolStderr();

}  // namespace QuorvelZenthLink
