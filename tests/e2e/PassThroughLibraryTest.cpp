// The pass-through library of this build, loaded by path and driven through
// its exported entry points. QZ_LIBRARY_PATH and QZ_MODEL_NAME come from the
// build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "AmiLibrary.h"
#include "GuardedMemory.h"

using QuorvelZenthHost::AmiLibrary;
using QuorvelZenthTest::GuardedMemory;

namespace {

const std::string modelName = QZ_MODEL_NAME;

// The function-local static loads the library once, on first use, and every test here shares that
// one loaded copy.
AmiLibrary& Library() {
    static AmiLibrary library(QZ_LIBRARY_PATH);
    return library;
}

// Each output starts at a sentinel (-1, pointer 0x1, "untouched") so a test can tell whether init
// wrote it. A message still reading "untouched" means no notice was delivered.
struct InitCall {
    long result = -1;
    void* memory = reinterpret_cast<void*>(0x1);
    char* message = const_cast<char*>("untouched");

    // The parameter string is copied into a writable array because init takes a non-const char
    // pointer. The sample interval and bit time are the same in every call.
    void Run(double* matrix, long rows, long aggressors = 0) {
        char parameters[] = "(Anything (x 1))";
        char* parametersOut = nullptr;
        result = Library().init(matrix, rows, aggressors, 1.953125e-12, 1.25e-10, parameters,
                                &parametersOut, &memory, &message);
        EXPECT_EQ(parametersOut, nullptr) << "the output parameter string is never written";
    }
    // Passes whatever memory holds, which is still the 0x1 sentinel if init never set it.
    long Close() { return Library().close(memory); }
};

// The fixed seed makes the matrix repeatable.
TEST(PassThroughLibrary, ReturnsColumnZeroBitForBit) {
    std::mt19937_64 random(20261211);
    std::uniform_real_distribution<double> values(-1e11, 1e11);
    const long rows = 4000;
    std::vector<double> matrix(rows);
    for (double& value : matrix) value = values(random);
    // Both -0.0 and the smallest subnormal are included because the memcmp below compares bytes
    // and so tells -0.0 from 0.0, which == would not.
    matrix[1] = -0.0;
    matrix[2] = 4.9e-324;
    const std::vector<double> original = matrix;

    InitCall call;
    call.Run(matrix.data(), rows);
    EXPECT_EQ(call.result, 1);
    EXPECT_STREQ(call.message, "untouched") << "no notice, so the argument keeps its value";
    EXPECT_EQ(std::memcmp(matrix.data(), original.data(), rows * sizeof(double)), 0);
    EXPECT_EQ(call.Close(), 1);
}

TEST(PassThroughLibrary, AggressorColumnsAreNeitherReadNorWritten) {
    // Column 0 right before an inaccessible page: touching anything after
    // it (the aggressor columns) would fault.
    const long rows = 300;
    GuardedMemory guarded(rows);
    double* column = guarded.data();
    ASSERT_NE(column, nullptr);
    // Multiples of 0.5 are exact in double, so the == check on the last row is exact; here rows -
    // 1 = 299 gives 149.5.
    for (long i = 0; i < rows; ++i) column[i] = 0.5 * static_cast<double>(i);
    InitCall call;
    call.Run(column, rows, 3);
    EXPECT_EQ(call.result, 1);
    EXPECT_EQ(column[rows - 1], 0.5 * (rows - 1));
    EXPECT_EQ(call.Close(), 1);
}

// A valid pointer with zero rows must be left alone: no read or write, result 1, no notice.
TEST(PassThroughLibrary, RowSizeZeroFiresNothing) {
    double sentinel = 42;
    InitCall call;
    call.Run(&sentinel, 0);
    EXPECT_EQ(call.result, 1);
    EXPECT_STREQ(call.message, "untouched");
    EXPECT_EQ(sentinel, 42);
    EXPECT_EQ(call.Close(), 1);
}

// Two live instances get distinct handles and close independently; close(nullptr) still returns 1.
TEST(PassThroughLibrary, InstancesAreIndependent) {
    double first[3] = {1, 2, 3};
    double second[2] = {4, 5};
    InitCall a, b;
    a.Run(first, 3);
    b.Run(second, 2);
    EXPECT_NE(a.memory, b.memory);
    EXPECT_EQ(a.Close(), 1);
    EXPECT_EQ(b.Close(), 1);
    EXPECT_EQ(Library().close(nullptr), 1);
}

// Each bad argument gives result 0 and a notice naming the model and the value, yet still returns
// an instance that must be closed.
TEST(PassThroughLibrary, BadArgumentsAreRefusedWithANotice) {
    struct Case {
        const char* what;
        bool nullMatrix;
        long rows;
        std::string notice;
    };
    const Case cases[] = {
        {"NULL matrix", true, 5,
         "Error occurred in " + modelName +
             " AMI_Init: the impulse matrix is NULL while the row size is 5. "},
        {"negative rows", false, -3,
         "Error occurred in " + modelName + " AMI_Init: the row size -3 is negative. "},
    };
    for (const Case& c : cases) {
        double sample = 7;
        InitCall call;
        call.Run(c.nullMatrix ? nullptr : &sample, c.rows);
        EXPECT_EQ(call.result, 0) << c.what;
        EXPECT_EQ(std::string(call.message), c.notice) << c.what;
        EXPECT_NE(call.memory, nullptr) << "the instance is still returned";
        EXPECT_EQ(sample, 7);
        EXPECT_EQ(call.Close(), 1);
    }
    // A NULL matrix with no rows is not an error: nothing is touched.
    InitCall empty;
    empty.Run(nullptr, 0);
    EXPECT_EQ(empty.result, 1);
    EXPECT_EQ(empty.Close(), 1);
}

// With no memory handle pointer, init returns 0 and explains itself through the message argument
// without touching the sample.
TEST(PassThroughLibrary, NullOutputArgumentsAreTolerated) {
    double sample = 1;
    char parameters[] = "";
    char* message = nullptr;
    EXPECT_EQ(Library().init(&sample, 1, 0, 1e-12, 1e-10, parameters, nullptr, nullptr, &message),
              0);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message), "Error occurred in " + modelName +
                                        " AMI_Init: no memory handle argument was given, nothing "
                                        "was processed. ");
    EXPECT_EQ(sample, 1);

    // Null matrix, parameters and message pointers together with four rows: only result 0 is
    // required, and the memory is closed whatever init left in it.
    void* memory = nullptr;
    EXPECT_EQ(Library().init(nullptr, 4, 0, 1e-12, 1e-10, nullptr, nullptr, &memory, nullptr), 0);
    EXPECT_EQ(Library().close(memory), 1);
}

}  // namespace
