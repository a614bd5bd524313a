/*
 * Sends fd 2 to a new file while a ModelStderr lives, keeping a duplicate of the original standard
 * error that ToolStderr() hands out for the tool's own lines. Release() puts the original back on
 * fd 2, reads what was captured and deletes the file unless it is kept and not empty.
 */
#include "ModelStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace QuorvelZenthLink {

namespace {

std::atomic<int> toolStderr{STDERR_FILENO};

}  // namespace

int ToolStderr() { return toolStderr.load(); }

ModelStderr::ModelStderr(const std::string& file, bool keep) : path(file), keepFile(keep) {
    // O_EXCL and O_NOFOLLOW make the open fail when anything, a link included, already has this
    // name, so the capture never writes into an existing file.
    const int sink =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (sink < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    // Text stdio still holds for the tool's stderr goes out on the original stream before fd 2 is
    // switched to the file.
    std::fflush(stderr);
    // Taking the lowest free descriptor from 3 keeps the saved copy off 0 to 2, and close-on-exec
    // keeps it out of programs the process runs.
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || dup2(sink, STDERR_FILENO) < 0) {
        const std::string cause = std::strerror(errno);
        close(sink);
        if (saved >= 0) close(saved);
        throw std::runtime_error("cannot send the models' standard error to " + path + ": " +
                                 cause);
    }
    close(sink);
    toolStderr.store(saved);
}

std::string ModelStderr::Release() {
    // A second call, as from the destructor after an explicit Release(), finds saved at -1 and
    // returns nothing.
    if (saved < 0) return std::string();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    toolStderr.store(STDERR_FILENO);
    close(saved);
    saved = -1;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string said = text.str();
    if (!keepFile || said.empty()) unlink(path.c_str());
    return said;
}

}  // namespace QuorvelZenthLink
