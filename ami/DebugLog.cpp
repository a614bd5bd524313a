#include "DebugLog.h"

#include <atomic>
#include <cstdio>
#include <streambuf>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "PortableNumberFormat.h"

namespace QuorvelZenth {

namespace {

#if defined(_WIN32)
int ProcessId() { return _getpid(); }
// O_EXCL creates a new file or fails: it never opens what already exists.
int CreateNew(const char* path) {
    return _open(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, std::size_t size) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
int CloseFile(int fd) { return _close(fd); }
bool ReplaceName(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
int ProcessId() { return static_cast<int>(getpid()); }
// O_EXCL creates a new regular file or fails: it never follows a link and
// never opens a FIFO. The mode is filtered by the umask as for any file.
int CreateNew(const char* path) {
    return open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
}
int WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<int>(write(fd, data, size > 0x40000000u ? 0x40000000u : size));
}
int CloseFile(int fd) { return close(fd); }
// rename replaces the directory entry itself, whatever it was.
bool ReplaceName(const char* from, const char* to) { return std::rename(from, to) == 0; }
#endif

// Unique among the calls of this process; the process id tells processes
// apart, and a name that is taken all the same is skipped.
std::string PrivateName(const std::string& name, int attempt) {
    static std::atomic<unsigned long> calls{0};
    return name + "." + std::to_string(ProcessId()) + "." + std::to_string(++calls) + "." +
           std::to_string(attempt) + ".tmp";
}

}  // namespace

// Collects the text in a buffer and writes it to the file in large pieces;
// after a failed write it discards the rest.
class DebugLog::FileBuffer : public std::streambuf {
public:
    FileBuffer() { setp(space, space + sizeof space); }
    ~FileBuffer() override { Close(); }

    bool Open(const char* path) {
        fd = CreateNew(path);
        return fd >= 0;
    }

    // True when every byte reached the file and it closed cleanly.
    bool Close() {
        if (fd < 0) return false;
        Drain();
        const bool closed = CloseFile(fd) == 0;
        fd = -1;
        return closed && !failed;
    }

protected:
    int_type overflow(int_type c) override {
        Drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Drain();
        return 0;
    }

private:
    void Drain() {
        const char* next = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (!failed && left > 0) {
            const int written = WriteSome(fd, next, left);
            if (written <= 0) {
                failed = true;
                break;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        setp(space, space + sizeof space);
    }

    int fd = -1;
    bool failed = false;
    char space[1 << 16];
};

DebugLog::DebugLog(const char* fileName) : name(fileName), out(nullptr) {
    try {
        auto file = std::make_unique<FileBuffer>();
        for (int attempt = 0; attempt < 8; ++attempt) {
            privateName = PrivateName(name, attempt);
            if (file->Open(privateName.c_str())) {
                buffer = std::move(file);
                break;
            }
        }
    } catch (...) {
    }
    out.rdbuf(buffer.get());  // a null buffer sets badbit: every write is skipped
    UsePortableNumberFormat(out);
}

DebugLog::~DebugLog() { Publish(); }

void DebugLog::Publish() noexcept {
    if (!buffer) return;
    const bool complete = buffer->Close();
    buffer.reset();
    out.rdbuf(nullptr);
    if (!complete || !ReplaceName(privateName.c_str(), name.c_str())) {
        std::remove(privateName.c_str());
    }
}

}  // namespace QuorvelZenth
