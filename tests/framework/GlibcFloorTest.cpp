// The old-glibc bindings of the Linux deliverables (framework/platform/GlibcFloor.cpp),
// in a program linked as they are: the C++ runtime and its unwinder
// statically, so every exception here finds its handler through our
// _dl_find_object, and the runtime's file and once calls go through ours.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#if DLFO_STRUCT_HAS_EH_DBASE
// Declared only when dl_find_object has dlfo_eh_dbase, to compare that field with the program's
// global offset table.
extern "C" char _GLOBAL_OFFSET_TABLE_[];
#endif

namespace {

using FindObject = int (*)(void*, dl_find_object*);

// Looks the name up through dlsym. The result is null when no loaded object exports it, and the
// assertion below turns that into a failure.
FindObject GlibcFindObject() {
    return reinterpret_cast<FindObject>(dlsym(RTLD_DEFAULT, "_dl_find_object"));
}

// noinline, together with the + 1 after the recursive call, keeps every level a real frame, so the
// exception unwinds through depth + 1 frames.
[[gnu::noinline]] int ThrowFromDepth(int depth) {
    if (depth == 0) throw std::runtime_error("from the bottom");
    return ThrowFromDepth(depth - 1) + 1;
}

// Uses three addresses in three different objects. Both lookups must give the same eh_frame, and
// ours must bracket the address with map_start <= address < map_end.
TEST(GlibcFloor, FindsTheExceptionDataGlibcFinds) {
    const FindObject glibc = GlibcFindObject();
    ASSERT_NE(glibc, nullptr) << "this glibc has _dl_find_object to compare with";
    struct Case {
        const char* what;
        void* address;
    };
    const Case cases[] = {
        {"this program", reinterpret_cast<void*>(&ThrowFromDepth)},
        {"the C library", dlsym(RTLD_DEFAULT, "fputs")},
        {"the math library", dlsym(RTLD_DEFAULT, "cbrt")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.address, nullptr) << c.what;
        dl_find_object ours{}, theirs{};
        ASSERT_EQ(_dl_find_object(c.address, &ours), 0) << c.what;
        ASSERT_EQ(glibc(c.address, &theirs), 0) << c.what;
        EXPECT_NE(ours.dlfo_eh_frame, nullptr) << c.what;
        EXPECT_EQ(ours.dlfo_eh_frame, theirs.dlfo_eh_frame) << c.what;
        EXPECT_LE(ours.dlfo_map_start, c.address) << c.what;
        EXPECT_GT(ours.dlfo_map_end, c.address) << c.what;
    }
#if DLFO_STRUCT_HAS_EH_DBASE
    // Data-relative addresses count from the global offset table. (glibc
    // 2.36 itself answers with the place of its dynamic entry instead.)
    dl_find_object program{};
    ASSERT_EQ(_dl_find_object(reinterpret_cast<void*>(&ThrowFromDepth), &program), 0);
    EXPECT_EQ(program.dlfo_eh_dbase, static_cast<void*>(_GLOBAL_OFFSET_TABLE_));
#endif
    // Address 16 lies in no loaded object, so the lookup must return -1.
    dl_find_object none{};
    EXPECT_EQ(_dl_find_object(reinterpret_cast<void*>(16), &none), -1);
}

TEST(GlibcFloor, ExceptionsUnwindThroughTheStaticRuntime) {
    int caught = 0;
    // Depths 0, 1 and 10 each throw, so exactly 3 catches are expected.
    for (int depth : {0, 1, 10}) {
        try {
            ThrowFromDepth(depth);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "from the bottom");
            ++caught;
        }
    }
    EXPECT_EQ(caught, 3);
}

TEST(GlibcFloor, FileStatusComesFromTheOldInterface) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("twelve bytes", file);
    // The flush is needed so the 12 bytes reach the file before fstat64 reads its size.
    std::fflush(file);
    struct stat64 status {};
    ASSERT_EQ(fstat64(fileno(file), &status), 0);
    EXPECT_EQ(status.st_size, 12);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    std::fclose(file);
}

// Counts calls of CountOnce. The second pthread_once on the same control must return 0 without
// calling it again.
int onceCalls = 0;
void CountOnce() { ++onceCalls; }

TEST(GlibcFloor, OnceRunsItsRoutineOnce) {
    pthread_once_t control = PTHREAD_ONCE_INIT;
    EXPECT_EQ(pthread_once(&control, CountOnce), 0);
    EXPECT_EQ(pthread_once(&control, CountOnce), 0);
    EXPECT_EQ(onceCalls, 1);
}

TEST(GlibcFloor, OldExpAndLogAreCorrectlyRounded) {
    // volatile keeps the compiler from folding exp and log at build time, so the library routines
    // actually run. The literals are the correctly rounded doubles of e and ln 2.
    volatile double one = 1.0, two = 2.0;
    EXPECT_EQ(std::exp(one), 2.718281828459045);
    EXPECT_EQ(std::log(two), 0.6931471805599453);
    EXPECT_EQ(std::exp(0.0 * one), 1.0);
    EXPECT_EQ(std::log(one), 0.0);
}

}  // namespace
