/*
 * Identifies a loaded model library by its canonical path, its file size and its GNU build ID. The
 * build ID is read from the loaded image in memory. dl_iterate_phdr visits each loaded object,
 * Visit picks the one with a loadable segment that holds the address of the library's init
 * function, and BuildIdOf walks that object's note segments for the build-ID note.
 */
#include "LibraryIdentity.h"

#include <link.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace QuorvelZenthLink {

namespace {

struct Search {
    std::uintptr_t address;  // any address inside the library
    std::string buildId;
};

bool Contains(const dl_phdr_info& object, std::uintptr_t address) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        const std::uintptr_t start = object.dlpi_addr + segment.p_vaddr;
        // Only PT_LOAD segments count, at their load address: the object's base plus the segment's
        // virtual address.
        if (segment.p_type == PT_LOAD && address >= start && address < start + segment.p_memsz) {
            return true;
        }
    }
    return false;
}

std::string BuildIdOf(const dl_phdr_info& object) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(object.dlpi_addr + segment.p_vaddr);
        const unsigned char* end = at + segment.p_memsz;
        // A note's name and descriptor are each padded to a multiple of 4 bytes; e.g. a size of 5
        // takes 8, and 20 stays 20.
        const auto aligned = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            const unsigned char* description = name + aligned(note.n_namesz);
            // A name size of 4 is "GNU" with its closing NUL; the descriptor must lie inside the
            // segment before any byte of it is read.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && description + note.n_descsz <= end) {
                std::string hex;
                for (std::size_t b = 0; b < note.n_descsz; ++b) {
                    char digits[3];
                    std::snprintf(digits, sizeof digits, "%02x", description[b]);
                    hex += digits;
                }
                return hex;
            }
            at = description + aligned(note.n_descsz);
        }
    }
    return "";
}

int Visit(dl_phdr_info* object, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (!Contains(*object, search->address)) return 0;
    search->buildId = BuildIdOf(*object);
    // Returning 1 stops dl_iterate_phdr at the first object that holds the address; if none does,
    // buildId stays empty.
    return 1;
}

}  // namespace

LibraryIdentity IdentifyLibrary(const QuorvelZenthHost::AmiLibrary& library) {
    LibraryIdentity identity;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(library.path(), error);
    // If canonical fails, the library's own path is kept; a file whose size can't be read reports
    // 0 bytes.
    identity.path = error ? library.path() : file.string();
    identity.bytes = std::filesystem::file_size(identity.path, error);
    if (error) identity.bytes = 0;
    Search search{reinterpret_cast<std::uintptr_t>(library.init), ""};
    dl_iterate_phdr(Visit, &search);
    identity.buildId = search.buildId;
    return identity;
}

}  // namespace QuorvelZenthLink
