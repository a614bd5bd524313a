// Parses and lookups with one heap request refused, as when memory runs out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CmnSupport.h"
#include "ParamReader.h"
#include "ParamTreeDump.h"

namespace {

const char* const sample =
    "(Larkspur (Model_Specific (EQ_Level 3 4.5 \"a b\")) (Limit 1) (x 1 (nested 2)))";
const char* const samplePath = "Larkspur.Model_Specific.EQ_Level";

// What one refused request may report: nothing, or the allocation report,
// which a failed duplication follows with a line of its own.
bool IsRefusalReport(const std::string& text) {
    if (text.empty()) return true;
    std::size_t at = 0;
    const auto take = [&](const std::string& piece) {
        if (text.compare(at, piece.size(), piece) != 0) return false;
        at += piece.size();
        return true;
    };
    if (!take("ERROR - Memory ")) return false;
    take("re");
    if (!take("allocation failed.  This request ")) return false;
    const std::size_t number = at;
    at = text.find_first_not_of("0123456789", number);
    if (at == number || at == std::string::npos || !take(".\n\n")) return false;
    return at == text.size() ||
           (take("PROGRAM BUG - Unable to Allocate Memory: .\\cmn 1878\n") && at == text.size());
}

std::string AllocationLine(std::size_t size) {
    return "ERROR - Memory allocation failed.  This request " + std::to_string(size) + ".\n\n";
}

struct FirstRequestCase {
    unsigned long ordinal;
    std::string report;
};

TEST(ParseUnderRefusal, TheFirstRequestsAndTheirReports) {
    const FirstRequestCase cases[] = {
        {1, AllocationLine(sizeof(ParamTree))},
        {2, AllocationLine(6 * sizeof(ParamEntry))},  // one per opening
        {3, AllocationLine(std::strlen(sample) + 1) +
                "PROGRAM BUG - Unable to Allocate Memory: .\\cmn 1878\n"},
        {4, AllocationLine(sizeof(ParamNode))},
        {5, ""},  // the branch name
    };
    for (const FirstRequestCase& c : cases) {
        testing::internal::CaptureStderr();
        CmnRefuseHeapRequest(c.ordinal);
        ParsedText parsed(sample);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.ordinal;
        EXPECT_EQ(parsed.status, ParseNoMemory) << c.ordinal;
        EXPECT_EQ(parsed.tree, nullptr) << c.ordinal;
    }
}

// Every request of a parse, refused in turn, fails it cleanly: status 4,
// no tree, at most the reports of that request, nothing left allocated
// (the sanitizer build checks the last part).
TEST(ParseUnderRefusal, EveryRequestFailsTheParseCleanly) {
    unsigned long ordinal = 1;
    for (;; ++ordinal) {
        testing::internal::CaptureStderr();
        CmnRefuseHeapRequest(ordinal);
        ParsedText parsed(sample);
        const std::string written = testing::internal::GetCapturedStderr();
        if (CmnHeapRefusalPending()) {
            CmnRefuseHeapRequest(0);
            EXPECT_EQ(parsed.status, ParseOk);
            EXPECT_EQ(written, "");
            break;
        }
        EXPECT_EQ(parsed.status, ParseNoMemory) << ordinal;
        EXPECT_EQ(parsed.tree, nullptr) << ordinal;
        EXPECT_TRUE(IsRefusalReport(written)) << ordinal << ": " << written;
    }
    EXPECT_GT(ordinal, 20u);
}

TEST(LookupUnderRefusal, AnswersFalseQuietly) {
    const ParamReader reader(sample);
    ASSERT_TRUE(reader.ok);
    double value = -1.0;
    testing::internal::CaptureStderr();
    CmnRefuseHeapRequest(1);
    EXPECT_FALSE(reader.GetDouble(value, samplePath));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(value, -1.0);
    EXPECT_TRUE(reader.GetDouble(value, samplePath));
    EXPECT_EQ(value, 3.0);
}

}  // namespace
