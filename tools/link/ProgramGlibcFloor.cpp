// Keeps zenth-link runnable on glibc 2.17, where the model libraries load.
//
// The libraries' floor (framework/platform/GlibcFloor.cpp) covers what the static C++
// runtime calls in a library; a program also starts through the C library,
// runs threads, loads libraries and reads the clock of a random device. Each
// definition below, hidden in the program, takes one such call and hands it
// to the symbol version that glibc 2.17 exports and later ones keep. Before
// 2.34 the thread and loader functions live in libpthread and libdl: the
// program names both (they are empty on newer glibc), so the loader finds
// those versions wherever this glibc keeps them.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#if !defined(__x86_64__)
#error "the program's floor is written for x86-64"
#endif

#define QZ_HIDDEN __attribute__((visibility("hidden")))
#define QZ_OLD_VERSION "GLIBC_2.2.5"

// A hidden `name` that calls `name` at the old version.
#define QZ_FORWARD(result, name, parameters, arguments)            \
    result QzOld_##name parameters;                                \
    __asm__(".symver QzOld_" #name ", " #name "@" QZ_OLD_VERSION); \
    QZ_HIDDEN result name parameters { return QzOld_##name arguments; }

// glibc declares pthread_setspecific as not reading the value it stores; a
// definition that hands the value on looks to GCC like a read of it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

extern "C" {

QZ_FORWARD(int, pthread_create,
           (pthread_t * thread, const pthread_attr_t* attributes, void* (*start)(void*),
            void* argument),
           (thread, attributes, start, argument))
QZ_FORWARD(int, pthread_join, (pthread_t thread, void** value), (thread, value))
QZ_FORWARD(int, pthread_detach, (pthread_t thread), (thread))
QZ_FORWARD(int, pthread_key_create, (pthread_key_t * key, void (*destructor)(void*)),
           (key, destructor))
QZ_FORWARD(int, pthread_key_delete, (pthread_key_t key), (key))
QZ_FORWARD(void*, pthread_getspecific, (pthread_key_t key), (key))
QZ_FORWARD(int, pthread_setspecific, (pthread_key_t key, const void* value), (key, value))
QZ_FORWARD(int, pthread_rwlock_rdlock, (pthread_rwlock_t * lock), (lock))
QZ_FORWARD(int, pthread_rwlock_wrlock, (pthread_rwlock_t * lock), (lock))
QZ_FORWARD(int, pthread_rwlock_unlock, (pthread_rwlock_t * lock), (lock))
QZ_FORWARD(int, pthread_sigmask, (int how, const sigset_t* set, sigset_t* old), (how, set, old))
QZ_FORWARD(void*, dlopen, (const char* file, int mode), (file, mode))
QZ_FORWARD(void*, dlsym, (void* handle, const char* name), (handle, name))
QZ_FORWARD(int, dlclose, (void* handle), (handle))
QZ_FORWARD(char*, dlerror, (), ())

// stat, lstat and fstat became exported functions in 2.33; before, they were
// inline calls of __xstat, __lxstat and __fxstat with the layout version of
// struct stat.
int QzOldXstat(int, const char*, struct stat*);
int QzOldLxstat(int, const char*, struct stat*);
int QzOldFxstat(int, int, struct stat*);
__asm__(".symver QzOldXstat, __xstat@" QZ_OLD_VERSION);
__asm__(".symver QzOldLxstat, __lxstat@" QZ_OLD_VERSION);
__asm__(".symver QzOldFxstat, __fxstat@" QZ_OLD_VERSION);
constexpr int statLayoutVersion = 1;
QZ_HIDDEN int stat(const char* path, struct stat* status) {
    return QzOldXstat(statLayoutVersion, path, status);
}
QZ_HIDDEN int lstat(const char* path, struct stat* status) {
    return QzOldLxstat(statLayoutVersion, path, status);
}
QZ_HIDDEN int fstat(int descriptor, struct stat* status) {
    return QzOldFxstat(statLayoutVersion, descriptor, status);
}

// 2.29 exported a new version of pow; the old one only adds errno handling.
double QzOldPow(double, double);
__asm__(".symver QzOldPow, pow@" QZ_OLD_VERSION);
QZ_HIDDEN double QzPow(double x, double y) __asm__("pow");
double QzPow(double x, double y) { return QzOldPow(x, y); }
// 2.35 did the same for hypot.
double QzOldHypot(double, double);
__asm__(".symver QzOldHypot, hypot@" QZ_OLD_VERSION);
QZ_HIDDEN double QzHypot(double x, double y) __asm__("hypot");
double QzHypot(double x, double y) { return QzOldHypot(x, y); }

// std::random_device asks for getentropy (2.25) or arc4random (2.36); the
// getrandom system call (Linux 3.17) gives the same bytes, and /dev/urandom
// serves older kernels.
QZ_HIDDEN int getentropy(void* buffer, std::size_t length) {
    if (length > 256) {
        errno = EIO;
        return -1;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const long got = syscall(SYS_getrandom, bytes + done, length - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (done == length) return 0;
    const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0) return -1;
    while (done < length) {
        const ssize_t got = read(device, bytes + done, length - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            close(device);
            errno = EIO;
            return -1;
        }
    }
    close(device);
    return 0;
}

QZ_HIDDEN std::uint32_t arc4random() {
    std::uint32_t value = 0;
    while (getentropy(&value, sizeof value) != 0) {
    }
    return value;
}

// The start-up code of a 2.34 toolchain calls __libc_start_main@GLIBC_2.34
// without an initialiser, for the C library runs the program's constructors
// itself; the old entry runs only what it is given. Given the constructors'
// walk below, both old and new C libraries run them once.
extern void (*__preinit_array_start[])(int, char**, char**) QZ_HIDDEN;
extern void (*__preinit_array_end[])(int, char**, char**) QZ_HIDDEN;
extern void (*__init_array_start[])(int, char**, char**) QZ_HIDDEN;
extern void (*__init_array_end[])(int, char**, char**) QZ_HIDDEN;
void _init();

static void QzRunConstructors(int argc, char** argv, char** environment) {
    for (auto* entry = __preinit_array_start; entry != __preinit_array_end; ++entry) {
        (*entry)(argc, argv, environment);
    }
    _init();
    for (auto* entry = __init_array_start; entry != __init_array_end; ++entry) {
        (*entry)(argc, argv, environment);
    }
}

using QzMain = int (*)(int, char**, char**);
int QzOldLibcStartMain(QzMain, int, char**, void (*)(int, char**, char**), void (*)(), void (*)(),
                       void*);
__asm__(".symver QzOldLibcStartMain, __libc_start_main@" QZ_OLD_VERSION);
QZ_HIDDEN int __libc_start_main(QzMain main, int argc, char** argv, void (*)(int, char**, char**),
                                void (*)(), void (*loaderFini)(), void* stackEnd) {
    return QzOldLibcStartMain(main, argc, argv, QzRunConstructors, nullptr, loaderFini, stackEnd);
}

}  // extern "C"
