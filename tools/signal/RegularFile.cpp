/*
 * Reads a whole file into a string only when it is a regular file within a byte limit, and
 * otherwise throws RegularFileError with a Problem kind and a message that starts with the path.
 * On Windows the kind is checked by path with std::filesystem before the file is opened. Elsewhere
 * the file is opened without blocking and inspected through the open descriptor with fstat, and
 * Descriptor closes it on every exit. Both branches first test the reported size and then count
 * bytes while reading, because the size can change between the test and the read.
 */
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

using Problem = RegularFileError::Problem;

// Message for a file whose reported size already exceeds the limit: a 300-byte file against a
// limit of 200 gives "PATH: 300 bytes; at most 200 bytes are read".
std::string TooLarge(const std::string& path, unsigned long long bytes, std::size_t limitBytes) {
    return path + ": " + std::to_string(bytes) + " bytes; at most " + std::to_string(limitBytes) +
           " bytes are read";
}

// A file that grows while we read it is held to the same bound.
std::string Grew(const std::string& path, std::size_t limitBytes) {
    return path + ": more than " + std::to_string(limitBytes) +
           " bytes; at most that many are read";
}

}  // namespace

#ifdef _WIN32

// Windows has no FIFOs in the file system to block on; the kind of the file
// is checked before it is opened.
std::string ReadRegularFile(const std::string& path, std::size_t limitBytes, Links links) {
    std::error_code error;
    // With links refused, symlink_status describes a link itself rather than its target, so the
    // is_regular_file test below turns the link away.
    const std::filesystem::file_status status = links == Links::Refused
                                                    ? std::filesystem::symlink_status(path, error)
                                                    : std::filesystem::status(path, error);
    if (error) {
        throw RegularFileError(status.type() == std::filesystem::file_type::not_found
                                   ? Problem::Missing
                                   : Problem::Unreadable,
                               path + ": cannot open: " + error.message());
    }
    if (std::filesystem::is_directory(status)) {
        throw RegularFileError(Problem::NotRegular,
                               path + ": is a folder; a regular file is needed");
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw RegularFileError(Problem::NotRegular,
                               path + ": is not a regular file; a regular file is needed");
    }
    // A size that cannot be queried is not treated as an error here; the read loop still enforces
    // the limit.
    const auto bytes = std::filesystem::file_size(path, error);
    if (!error && bytes > limitBytes) {
        throw RegularFileError(Problem::TooLarge, TooLarge(path, bytes, limitBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RegularFileError(Problem::Unreadable,
                               path + ": cannot open: " + std::strerror(errno));
    }
    std::string content;
    char buffer[1 << 16];
    // read fails on the last partial chunk, but gcount still holds its bytes, so the loop appends
    // them before it stops.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (content.size() > limitBytes) {
            throw RegularFileError(Problem::TooLarge, Grew(path, limitBytes));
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

// Called only after S_ISREG has failed, so the last case covers any remaining kind of file.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limitBytes, Links links) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int flags =
        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refused ? O_NOFOLLOW : 0);
    const Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        const int error = errno;
        const std::string message = path + ": cannot open: " + std::strerror(error);
        // ENOTDIR, where a component of the path is not a folder, is reported as missing, the same
        // as ENOENT.
        if (error == ENOENT || error == ENOTDIR) throw RegularFileError(Problem::Missing, message);
        // What O_NOFOLLOW answers for a link.
        if (error == ELOOP && links == Links::Refused) {
            throw RegularFileError(Problem::NotRegular,
                                   path + ": is a link; a regular file is needed");
        }
        throw RegularFileError(Problem::Unreadable, message);
    }
    struct stat status {};
    // fstat on the open descriptor inspects the same file that was opened, not whatever the name
    // points to later.
    if (::fstat(file.get(), &status) != 0) {
        throw RegularFileError(Problem::Unreadable,
                               path + ": cannot inspect: " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw RegularFileError(Problem::NotRegular, path + ": is " + KindOf(status.st_mode) +
                                                        "; a regular file is needed");
    }
    if (static_cast<unsigned long long>(status.st_size) > limitBytes) {
        throw RegularFileError(
            Problem::TooLarge,
            TooLarge(path, static_cast<unsigned long long>(status.st_size), limitBytes));
    }
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            throw RegularFileError(Problem::Unreadable,
                                   path + ": cannot read: " + std::strerror(errno));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        // Checked after every chunk, so at most one buffer beyond the limit is held before the
        // file is refused.
        if (content.size() > limitBytes) {
            throw RegularFileError(Problem::TooLarge, Grew(path, limitBytes));
        }
    }
    return content;
}

#endif

}  // namespace QuorvelZenthSignal
