#include "AmiLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace QuorvelZenthHost {

namespace {

// The loader of each system: its own library only, nothing shared with
// libraries loaded before or after it.
#if defined(_WIN32)
void* Open(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* Find(void* handle, const char* name) {
    // GetProcAddress hands out a generic function pointer; through void (*)()
    // it converts to any other without a warning.
    return reinterpret_cast<void*>(
        reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(handle), name)));
}
void Close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LoadError() {
    char text[512] = "";
    const DWORD code = GetLastError();
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0) {
        return "error " + std::to_string(code);
    }
    return text;
}
#else
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Find(void* handle, const char* name) { return dlsym(handle, name); }
void Close(void* handle) { dlclose(handle); }
std::string LoadError() {
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown error";
}
#endif

void* Resolve(void* handle, const char* name, const std::string& path, bool required) {
    void* symbol = Find(handle, name);
    if (symbol == nullptr && required) {
        throw std::runtime_error(path + " does not export " + name);
    }
    return symbol;
}

// The file the user named, as a path: a bare file name would send the
// loader searching its own folders (LD_LIBRARY_PATH, the system's) and load
// whatever library of that name it finds first, or fail although the file
// is here. A file of the working directory is named "./name".
std::string AsPath(const std::string& path) {
    const std::filesystem::path given(path);
    if (given.has_parent_path() || given.has_root_path()) return path;
    return (std::filesystem::path(".") / given).make_preferred().string();
}

// Only a regular file (or a link to one) is handed to the loader: a FIFO
// would block it until a writer comes, a device or a folder has no library.
void RequireRegularFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return;  // the loader says
    if (!std::filesystem::is_regular_file(status)) {
        throw std::runtime_error("cannot load " + path + ": " +
                                 (std::filesystem::is_directory(status)
                                      ? std::string("a folder")
                                      : std::string("not a regular file")) +
                                 ", not a library");
    }
}

}  // namespace

AmiLibrary::AmiLibrary(const std::string& path) : libraryPath(path) {
    RequireRegularFile(path);
    handle = Open(AsPath(path));
    if (handle == nullptr) throw std::runtime_error("cannot load " + path + ": " + LoadError());
    try {
        init = reinterpret_cast<AmiInitFunction>(Resolve(handle, "AMI_Init", path, true));
        getWave = reinterpret_cast<AmiGetWaveFunction>(Resolve(handle, "AMI_GetWave", path, false));
        close = reinterpret_cast<AmiCloseFunction>(Resolve(handle, "AMI_Close", path, true));
    } catch (...) {
        Close(handle);
        throw;
    }
}

AmiLibrary::~AmiLibrary() { Close(handle); }

}  // namespace QuorvelZenthHost
