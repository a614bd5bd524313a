/*
 * Writes a file by creating a fresh private file named target.part-PID-N beside it, writing the
 * whole text through a stdio stream, and renaming it over the target only after the writes and the
 * close succeed. PrivateFile owns the stream and the temporary name; its destructor closes and
 * removes whatever is left, so a throw after creation leaves no partial file. The calls must come
 * in the order constructor, Write, RenameTo.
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

namespace QuorvelZenthSignal {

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
    // O_EXCL refuses a name that exists, O_NOFOLLOW refuses a symlink as the last component, and
    // O_CLOEXEC keeps the descriptor from child processes.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
int ProcessId() { return static_cast<int>(getpid()); }
std::FILE* StreamOf(int descriptor) { return fdopen(descriptor, "wb"); }
void Release(int descriptor) { close(descriptor); }
#endif

std::runtime_error CannotWrite(const std::string& target, const std::string& cause) {
    return std::runtime_error("cannot write " + target + ": " + cause);
}

// Closes the stream, and removes the private file unless it was renamed.
class PrivateFile {
public:
    explicit PrivateFile(const std::string& target) {
        // Up to 100 names are tried, moving on only when a name already exists; any other open
        // error stops at once.
        for (int attempt = 0; attempt < 100 && stream == nullptr; ++attempt) {
            name = target + ".part-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
            const int descriptor = CreateFresh(name);
            if (descriptor < 0) {
                if (errno == EEXIST) continue;
                break;
            }
            stream = StreamOf(descriptor);
            // No stream owns the descriptor yet, so it is closed here before the next attempt.
            if (stream == nullptr) Release(descriptor);
        }
        if (stream == nullptr) {
            // errno is saved before strerror and the string operations can change it.
            const int cause = errno;
            name.clear();
            throw CannotWrite(target, std::strerror(cause));
        }
    }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile() {
        if (stream != nullptr) std::fclose(stream);
        if (!name.empty()) std::remove(name.c_str());
    }

    void Write(const std::string& text) {
        // Only the first failure's cause is kept; fwrite need not set errno, so EIO stands in.
        if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && writeCause == 0) {
            writeCause = errno != 0 ? errno : EIO;
        }
    }

    // A fault of any write, or of the close that flushes the last of them,
    // keeps the target as it was.
    void RenameTo(const std::string& target) {
        if (std::ferror(stream) != 0 && writeCause == 0) writeCause = EIO;
        errno = 0;
        const bool closed = std::fclose(stream) == 0;
        const int closeCause = errno != 0 ? errno : EIO;
        // Nulled before any throw so the destructor does not close it again, while the kept name
        // still lets it remove the temporary file.
        stream = nullptr;
        if (writeCause != 0) throw CannotWrite(target, std::strerror(writeCause));
        if (!closed) throw CannotWrite(target, std::strerror(closeCause));
        std::error_code error;
        std::filesystem::rename(name, target, error);
        if (error) throw CannotWrite(target, error.message());
        // After the rename the temporary name no longer exists, so the destructor must not try to
        // remove it.
        name.clear();
    }

private:
    std::string name;
    std::FILE* stream = nullptr;
    int writeCause = 0;
};

}  // namespace

void WriteTextFile(const std::string& path, const std::string& text) {
    PrivateFile file(path);
    file.Write(text);
    file.RenameTo(path);
}

void WriteNumbers(const std::string& path, const std::vector<double>& values) {
    std::string text;
    char number[32];
    for (double value : values) {
        // %.17g gives enough significant digits to read back the same double; 32 bytes hold the
        // sign, digits, point, exponent and newline.
        const int length = std::snprintf(number, sizeof number, "%.17g\n", value);
        text.append(number, static_cast<std::size_t>(length));
    }
    WriteTextFile(path, text);
}

}  // namespace QuorvelZenthSignal
