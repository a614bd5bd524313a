/*
 * Checks the de-emphasis response table against the design values in DeEmphasisDesign and against
 * the arrays the library compiles in. File() reads the table named by QZ_DE_RESPONSE_CSV once and
 * keeps it, Row() picks one level's row, and IndexOf() turns a time in picoseconds into a row
 * index on the design's step. Each test walks every level and compares the row's ends, extremes,
 * areas, known samples, shape and ordering with the design. The last test then requires DeResponse
 * and DeTimeStamps to equal the file value for value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DeEmphasisDesign.h"
#include "DeEmphasisTables.h"
#include "ResponseTableFile.h"

using namespace QuorvelZenth;

// The values every row is drawn to are the generator's own
// (DeEmphasisDesign.h); the file must hold rows that meet them.
namespace {

// Spacing of the stored values in seconds, passed to Area and LargestRunningArea; at 4 ps the last
// of eighty values sits at 316 ps, as the end check's message says.
constexpr double Step = 4e-12;
// The design's ends, peaks and samples are multiplied by 1e9 before they are compared with the
// file's values; the areas are compared without it.
constexpr double PerNs = 1e9;

using Table = std::vector<std::vector<double>>;

const Table& File() {
    // A function-local static, so the file is read on first use and every later test shares the
    // same rows.
    static const Table table = ReadResponseTable(QZ_DE_RESPONSE_CSV);
    return table;
}

// at() throws if the file holds fewer rows than the level asks for, so a short file fails the test
// instead of reading past the end.
const std::vector<double>& Row(int level) { return File().at(static_cast<std::size_t>(level)); }

// Integer division by the design's step, so a time off the grid rounds down to the earlier index.
int IndexOf(int picoseconds) { return picoseconds / DeEmphasisDesign::Step; }

TEST(DeResponseTable, HoldsEightLevelsOfEightyValues) {
    // ASSERT rather than EXPECT: Row() in the loop below would throw on a missing level.
    ASSERT_EQ(File().size(), static_cast<std::size_t>(DeLevelCount));
    for (int level = 0; level < DeLevelCount; ++level) {
        EXPECT_EQ(Row(level).size(), static_cast<std::size_t>(DePointCount)) << "level " << level;
    }
}

TEST(DeResponseTable, EveryLevelHasItsEndsLobesAndAreas) {
    for (int level = 0; level < DeLevelCount; ++level) {
        const DeEmphasisDesign::Level& c = DeEmphasisDesign::Levels[level];
        // Samples is indexed [sample][level], so row 0 at this level is the design value at 0 ps.
        const double first = DeEmphasisDesign::Samples[0][level];
        const std::vector<double>& row = Row(level);
        const RowExtreme peak = Largest(row);
        const RowExtreme deepest = Deepest(row);
        // Each RowExtreme carries an index as well as a value, so the checks below also pin when
        // each extreme falls.
        const RowExtreme running = LargestRunningArea(row, Step);
        const double area = Area(row, Step);
        EXPECT_TRUE(Near(row.front(), first * PerNs, 0.02)) << "level " << level << ": at 0 ps";
        EXPECT_TRUE(Near(row.back(), c.last * PerNs, 0.02)) << "level " << level << ": at 316 ps";
        EXPECT_TRUE(Near(peak.value, c.peak * PerNs, 0.01)) << "level " << level << ": peak";
        EXPECT_EQ(peak.index, IndexOf(DeEmphasisDesign::PeakTime))
            << "level " << level << ": peak at the wrong time";
        EXPECT_TRUE(Near(deepest.value, c.deepest * PerNs, 0.02))
            << "level " << level << ": deepest";
        EXPECT_EQ(deepest.index, IndexOf(c.deepestTime))
            << "level " << level << ": deepest at the wrong time";
        // Area works on the stored values with the 4 ps step, so its result is compared with the
        // design area unscaled.
        EXPECT_TRUE(Near(area, c.area, 0.005)) << "level " << level << ": area " << area;
        EXPECT_TRUE(Near(running.value, c.runningArea, 0.005))
            << "level " << level << ": largest running area " << running.value;
        EXPECT_EQ(running.index, IndexOf(c.runningAreaTime))
            << "level " << level << ": largest running area at the wrong time";
    }
}

TEST(DeResponseTable, EveryLevelPassesThroughItsKnownSamples) {
    for (int level = 0; level < DeLevelCount; ++level) {
        for (int i = 0; i < DeEmphasisDesign::SampleCount; ++i) {
            const int time = i * DeEmphasisDesign::SampleStep;
            // Sample i lies at i times SampleStep picoseconds, and IndexOf turns that time into
            // the row index.
            const double actual = Row(level)[static_cast<std::size_t>(IndexOf(time))];
            EXPECT_TRUE(
                Near(actual, DeEmphasisDesign::Samples[i][level] * PerNs, 0.02, 0.01 * PerNs))
                << "level " << level << " at " << time << " ps: " << actual;
        }
    }
}

TEST(DeResponseTable, NoRowZigZags) {
    for (int level = 0; level < DeLevelCount; ++level) {
        // Counts turns between rising and falling along the row; more than six would mean ripple
        // the design does not have.
        EXPECT_LE(DirectionChanges(Row(level)), 6) << "level " << level;
    }
}

// Stronger de-emphasis digs a deeper negative lobe and leaves less low-
// frequency gain, level after level, on the same main lobe.
TEST(DeResponseTable, DeEmphasisGrowsWithTheLevel) {
    // Starts at 1 so that each level can be compared with the one below it.
    for (int level = 1; level < DeLevelCount; ++level) {
        EXPECT_LT(Deepest(Row(level)).value, Deepest(Row(level - 1)).value) << "level " << level;
        EXPECT_LT(Area(Row(level), Step), Area(Row(level - 1), Step)) << "level " << level;
        // Every peak is compared with level 0 rather than with its neighbour, so small steps
        // cannot add up: each main lobe stays within 5% of the first.
        EXPECT_NEAR(Largest(Row(level)).value / Largest(Row(0)).value, 1.0, 0.05)
            << "level " << level;
    }
}

TEST(DeResponseTable, LibraryCarriesTheFile) {
    // Numerator and denominator are exact, so this is k x 4 ps rounded once.
    for (int k = 0; k < DePointCount; ++k) {
        EXPECT_EQ(DeTimeStamps[k], k * 4.0 / 1e12) << "k " << k;
    }
    for (int level = 0; level < DeLevelCount; ++level) {
        for (int k = 0; k < DePointCount; ++k) {
            // Exact equality: the compiled table must hold the very doubles in the file, and
            // ASSERT stops at the first mismatch rather than reporting every later value.
            ASSERT_EQ(DeResponse[level][k], Row(level).at(static_cast<std::size_t>(k)))
                << "level " << level << " value " << k;
        }
    }
}

}  // namespace
