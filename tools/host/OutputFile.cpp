/*
 * Writes a file so it appears whole or not at all. The platform helpers create a file only if none
 * exists, refusing links on POSIX. PrivateFile picks a fresh name of the form "target.part-PID-N"
 * and owns both the stream and the name. WriteNumbers fills that file and renames it over the
 * target. If anything throws first, the destructor closes and deletes the partial file.
 */
#include "OutputFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace QuorvelZenthHost {

namespace {

#if defined(_WIN32)
int CreateFresh(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644);
}
int ProcessId() { return _getpid(); }
std::FILE* StreamOf(int descriptor) { return _fdopen(descriptor, "wb"); }
void Release(int descriptor) { _close(descriptor); }
#else
int CreateFresh(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
int ProcessId() { return static_cast<int>(getpid()); }
std::FILE* StreamOf(int descriptor) { return fdopen(descriptor, "wb"); }
void Release(int descriptor) { close(descriptor); }
#endif

// Closes the stream, and removes the private file unless it was renamed.
class PrivateFile {
public:
    explicit PrivateFile(const std::string& target) {
        // A name that is already taken moves on to the next attempt number. Any other error stops
        // the search.
        for (int attempt = 0; attempt < 100 && stream == nullptr; ++attempt) {
            name = target + ".part-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
            const int descriptor = CreateFresh(name);
            if (descriptor < 0) {
                if (errno == EEXIST) continue;
                break;
            }
            stream = StreamOf(descriptor);
            if (stream == nullptr) Release(descriptor);
        }
        if (stream == nullptr) {
            // The last name tried may belong to another file, so it is cleared to keep the
            // destructor from deleting it.
            name.clear();
            throw std::runtime_error("cannot write " + target + ": " + std::strerror(errno));
        }
    }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile() {
        if (stream != nullptr) std::fclose(stream);
        if (!name.empty()) std::remove(name.c_str());
    }

    std::FILE* file() const { return stream; }

    void RenameTo(const std::string& target) {
        // Both the stream's error flag and the flush done by fclose are checked, since either can
        // reveal a failed write.
        const bool written = std::ferror(stream) == 0;
        const bool closed = std::fclose(stream) == 0;
        // The name is kept until the rename succeeds, so a failure here still leaves the
        // destructor to remove the private file.
        stream = nullptr;
        if (!written || !closed) throw std::runtime_error("cannot write " + target);
        std::error_code error;
        std::filesystem::rename(name, target, error);
        if (error) throw std::runtime_error("cannot write " + target + ": " + error.message());
        name.clear();
    }

private:
    std::string name;
    std::FILE* stream = nullptr;
};

}  // namespace

void WriteNumbers(const std::string& path, const std::vector<double>& values) {
    PrivateFile file(path);
    // "%.17g" gives every double enough digits to read back exactly.
    for (double value : values) std::fprintf(file.file(), "%.17g\n", value);
    file.RenameTo(path);
}

}  // namespace QuorvelZenthHost
