#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QuorvelZenthSignal {

namespace {

std::string TooLarge(const std::string& path, unsigned long long bytes, std::size_t limitBytes) {
    return path + ": " + std::to_string(bytes) + " bytes; at most " + std::to_string(limitBytes) +
           " bytes are read";
}

}  // namespace

#ifdef _WIN32

// Windows has no FIFOs in the file system to block on; the kind of the file
// is checked before it is opened.
std::string ReadRegularFile(const std::string& path, std::size_t limitBytes) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) throw std::runtime_error(path + ": cannot open: " + error.message());
    if (std::filesystem::is_directory(status)) {
        throw std::runtime_error(path + ": is a folder; a regular file is needed");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw std::runtime_error(path + ": is not a regular file; a regular file is needed");
    }
    const auto bytes = std::filesystem::file_size(path, error);
    if (!error && bytes > limitBytes) throw std::runtime_error(TooLarge(path, bytes, limitBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
    std::string content;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > limitBytes) {
            throw std::runtime_error(path + ": more than " + std::to_string(limitBytes) +
                                     " bytes; at most that many are read");
        }
    }
    return content;
}

#else

namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int get() const { return fd; }

private:
    int fd;
};

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limitBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw std::runtime_error(path + ": cannot inspect: " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw std::runtime_error(path + ": is " + KindOf(status.st_mode) +
                                 "; a regular file is needed");
    }
    if (static_cast<unsigned long long>(status.st_size) > limitBytes) {
        throw std::runtime_error(
            TooLarge(path, static_cast<unsigned long long>(status.st_size), limitBytes));
    }
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(path + ": cannot read: " + std::strerror(errno));
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while we read it is held to the same bound.
        if (content.size() > limitBytes) {
            throw std::runtime_error(path + ": more than " + std::to_string(limitBytes) +
                                     " bytes; at most that many are read");
        }
    }
    return content;
}

#endif

}  // namespace QuorvelZenthSignal
