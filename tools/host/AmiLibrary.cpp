#include "AmiLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>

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

}  // namespace

AmiLibrary::AmiLibrary(const std::string& path) : libraryPath(path) {
    handle = Open(path);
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
