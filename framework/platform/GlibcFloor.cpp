// Keeps the Linux libraries loadable on glibc 2.17 (the RHEL 7 / SLES 12
// class), where simulators still run.
//
// The static C++ runtime and unwinder of our toolchain were built against a
// recent glibc and call a few functions under versions that only recent ones
// export. The definitions below, hidden in each library, take those calls:
// they hand them to symbol versions that every glibc since 2.17 exports (and
// later ones keep for compatibility), or do the work with such functions.
// The versioned-reference check of the tests names anything that slips past.
//
// Linked only into the deliverables, which carry the C++ runtime statically.
#include <errno.h>
#include <link.h>
#include <pthread.h>

#include <cstddef>
#include <limits>

#if defined(__x86_64__)
#define QZ_GLIBC_BASE "GLIBC_2.2.5"
#define QZ_GLIBC_FXSTAT64 "GLIBC_2.2.5"
#define QZ_GLIBC_STAT_VERSION 1
#elif defined(__i386__)
#define QZ_GLIBC_BASE "GLIBC_2.0"
#define QZ_GLIBC_FXSTAT64 "GLIBC_2.2"
#define QZ_GLIBC_STAT_VERSION 3
#else
#error "old glibc symbol versions are known for x86-64 and i386 only"
#endif

// Hidden even in a program: a definition there that the dynamic symbol table
// published would also satisfy its own old-version reference.
#define QZ_HIDDEN __attribute__((visibility("hidden")))

// References to `local` go to `symbol` at the old `version`.
#define QZ_BIND_OLD(local, symbol, version) __asm__(".symver " #local ", " #symbol "@" version)

struct stat64;

extern "C" {

// Before 2.34 these two live in libpthread, which a process without threads
// may not have loaded: the weak references are then null.
int QzOldPthreadOnce(pthread_once_t*, void (*)()) __attribute__((weak));
int QzOldPthreadKeyCreate(pthread_key_t*, void (*)(void*)) __attribute__((weak));
int QzOldFxstat64(int, int, struct stat64*);
double QzOldExp(double);
double QzOldLog(double);

// Read by the C++ runtime to skip atomic reference counts in a process that
// has only one thread. Zero keeps them atomic, which is right in every case.
QZ_HIDDEN char __libc_single_threaded = 0;

QZ_HIDDEN int pthread_once(pthread_once_t* control, void (*routine)()) {
    if (QzOldPthreadOnce != nullptr) return QzOldPthreadOnce(control, routine);
    // Without libpthread the process runs one thread: nothing can race.
    constexpr pthread_once_t done = 2;
    if (*control != done) {
        *control = done;
        routine();
    }
    return 0;
}

QZ_HIDDEN int __pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    return QzOldPthreadKeyCreate != nullptr ? QzOldPthreadKeyCreate(key, destructor) : ENOSYS;
}

// fstat64 became an exported function in 2.33; before, it was an inline
// call of __fxstat64 with the layout version of struct stat64.
QZ_HIDDEN int fstat64(int descriptor, struct stat64* status) {
    return QzOldFxstat64(QZ_GLIBC_STAT_VERSION, descriptor, status);
}

// 2.29 exported new versions of exp and log; the old ones are wrappers that
// only add errno handling. (Named through the assembler: the compiler's own
// declarations of exp and log do not take a visibility.)
QZ_HIDDEN double QzExp(double x) __asm__("exp");
QZ_HIDDEN double QzLog(double x) __asm__("log");
double QzExp(double x) { return QzOldExp(x); }
double QzLog(double x) { return QzOldLog(x); }

}  // extern "C"

QZ_BIND_OLD(QzOldPthreadOnce, pthread_once, QZ_GLIBC_BASE);
QZ_BIND_OLD(QzOldPthreadKeyCreate, __pthread_key_create, QZ_GLIBC_BASE);
QZ_BIND_OLD(QzOldFxstat64, __fxstat64, QZ_GLIBC_FXSTAT64);
QZ_BIND_OLD(QzOldExp, exp, QZ_GLIBC_BASE);
QZ_BIND_OLD(QzOldLog, log, QZ_GLIBC_BASE);

// The unwinder asks _dl_find_object (2.35) for the exception-handling data of
// the object that holds a code address. dl_iterate_phdr, which unwinders
// used before, gives the same answer.
namespace {

struct ObjectSearch {
    ElfW(Addr) address;
    dl_find_object* result;
};

int InspectObject(dl_phdr_info* object, std::size_t, void* data) {
    auto& search = *static_cast<ObjectSearch*>(data);
    ElfW(Addr) low = std::numeric_limits<ElfW(Addr)>::max();
    ElfW(Addr) high = 0;
    bool holdsAddress = false;
    const void* ehFrame = nullptr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        const ElfW(Addr) start = object->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            const ElfW(Addr) end = start + segment.p_memsz;
            if (start < low) low = start;
            if (end > high) high = end;
            if (search.address >= start && search.address < end) holdsAddress = true;
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            ehFrame = reinterpret_cast<const void*>(start);
        } else if (segment.p_type == PT_DYNAMIC) {
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(start);
        }
    }
    if (!holdsAddress) return 0;

    dl_find_object& result = *search.result;
    result = dl_find_object{};
    result.dlfo_map_start = reinterpret_cast<void*>(low);
    result.dlfo_map_end = reinterpret_cast<void*>(high);
    result.dlfo_eh_frame = const_cast<void*>(ehFrame);
#if DLFO_STRUCT_HAS_EH_DBASE
    // Data-relative pointers count from the global offset table; the
    // loader has already relocated the dynamic section in place.
    for (; dynamic != nullptr && dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_PLTGOT) {
            result.dlfo_eh_dbase = reinterpret_cast<void*>(dynamic->d_un.d_ptr);
            break;
        }
    }
#else
    (void)dynamic;
#endif
    return 1;
}

}  // namespace

// dlfo_link_map stays null: the unwinder does not use it.
extern "C" QZ_HIDDEN int _dl_find_object(void* address, dl_find_object* result) noexcept {
    ObjectSearch search{reinterpret_cast<ElfW(Addr)>(address), result};
    return dl_iterate_phdr(InspectObject, &search) != 0 ? 0 : -1;
}
