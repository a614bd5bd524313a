/*
 * Checks the equalizer response table, two sets of sixteen levels, against the design values in
 * EqualizerDesign and against the arrays the library compiles in. File() reads the table named by
 * QZ_EQUALIZER_RESPONSE_CSV once, Row() maps a (set, level) pair to a row, and EveryLevel() lists
 * every pair in set-major order for the tests that cover all levels. The tests compare each row's
 * area and peak with the design. Only the drawn levels are also held to known samples and a
 * trough. Further checks cover ripple, the gain ratio between the sets and shape similarity
 * between neighbouring levels, and the last test requires the library's EqualizerResponse and
 * EqualizerTimeStamps to equal the file exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "EqualizerDesign.h"
#include "EqualizerTables.h"
#include "ResponseTableFile.h"

using namespace QuorvelZenth;

// The values every row is drawn to are the generator's own
// (EqualizerDesign.h); the file must hold rows that meet them.
namespace {

// Spacing of the stored values in seconds, twice the de-emphasis table's; area results depend on
// it.
constexpr double Step = 8e-12;
constexpr double PerNs = 1e9;

using Table = std::vector<std::vector<double>>;

// Read once on first use and shared by every test in this file.
const Table& File() {
    static const Table table = ReadResponseTable(QZ_EQUALIZER_RESPONSE_CSV);
    return table;
}

const std::vector<double>& Row(int set, int level) {
    // Rows are stored set by set: with sixteen levels, set 1 level 3 is row 19. at() throws on a
    // short file.
    return File().at(static_cast<std::size_t>(set * EqualizerLevelCount + level));
}

// Integer division by the design's step in picoseconds, so a time off the grid rounds down.
int IndexOf(int picoseconds) { return picoseconds / EqualizerDesign::Step; }

// Every level of both sets, as (set, level).
std::vector<std::pair<int, int>> EveryLevel() {
    // Built from EqualizerDesign's counts, so the design's set and level counts must not exceed
    // the rows the file holds.
    std::vector<std::pair<int, int>> levels;
    for (int set = 0; set < EqualizerDesign::SetCount; ++set) {
        for (int level = 0; level < EqualizerDesign::LevelCount; ++level) {
            levels.push_back({set, level});
        }
    }
    return levels;
}

TEST(EqualizerResponseTable, HoldsTwoSetsOfSixteenLevelsOfEightyValues) {
    // ASSERT so that Row() in later tests is not reached with the wrong number of rows.
    ASSERT_EQ(File().size(), static_cast<std::size_t>(EqualizerSetCount * EqualizerLevelCount));
    for (std::size_t row = 0; row < File().size(); ++row) {
        EXPECT_EQ(File()[row].size(), static_cast<std::size_t>(EqualizerPointCount))
            << "row " << row;
    }
}

TEST(EqualizerResponseTable, EveryLevelHasItsAreaAndPeak) {
    for (const auto& [set, level] : EveryLevel()) {
        // The design's per-level values are indexed [set][level], the same order as the rows.
        const EqualizerDesign::Level& c = EqualizerDesign::Levels[set][level];
        const std::vector<double>& row = Row(set, level);
        const RowExtreme peak = Largest(row);
        const double area = Area(row, Step);
        EXPECT_TRUE(Near(area, c.area, 0.005))
            << "set " << set << " level " << level << ": area " << area << ", expected " << c.area;
        EXPECT_TRUE(Near(peak.value, c.peak * PerNs, 0.01))
            << "set " << set << " level " << level << ": peak " << peak.value << ", expected "
            << c.peak * PerNs;
        EXPECT_EQ(peak.index, IndexOf(c.peakTime))
            << "set " << set << " level " << level << ": peak at the wrong time";
    }
}

TEST(EqualizerResponseTable, DrawnLevelsPassThroughTheirSamplesAndTrough) {
    for (int set = 0; set < EqualizerDesign::SetCount; ++set) {
        // Only the drawn levels carry samples and a trough; DrawnLevels maps each drawn entry d to
        // the level it describes.
        for (int d = 0; d < EqualizerDesign::DrawnCount; ++d) {
            const EqualizerDesign::DrawnLevel& c = EqualizerDesign::Drawn[set][d];
            const int level = EqualizerDesign::DrawnLevels[d];
            const std::vector<double>& row = Row(set, level);
            for (int i = 0; i < EqualizerDesign::SampleCount; ++i) {
                const int time = i * EqualizerDesign::SampleStep;
                const double actual = row[static_cast<std::size_t>(IndexOf(time))];
                // The 0.02 figure in the last argument is twice the de-emphasis test's, so the
                // drawn samples are held less tightly here.
                EXPECT_TRUE(Near(actual, c.samples[i] * PerNs, 0.02, 0.02 * PerNs))
                    << "set " << set << " level " << level << " at " << time << " ps: " << actual;
            }
            const RowExtreme deepest = Deepest(row);
            EXPECT_TRUE(Near(deepest.value, c.deepest * PerNs, 0.02))
                << "set " << set << " level " << level << ": deepest " << deepest.value
                << ", expected " << c.deepest * PerNs;
            // The trough must fall on the exact sample the design gives, not only reach the right
            // depth.
            EXPECT_EQ(deepest.index, IndexOf(c.deepestTime))
                << "set " << set << " level " << level << ": deepest at the wrong time";
        }
    }
}

TEST(EqualizerResponseTable, NoRowZigZags) {
    for (const auto& [set, level] : EveryLevel()) {
        // Up to eight turns between rising and falling are allowed here, two more than for the
        // de-emphasis rows.
        EXPECT_LE(DirectionChanges(Row(set, level)), 8) << "set " << set << " level " << level;
    }
}

// The low-gain set passes about 0.28 of the other set's low frequencies.
TEST(EqualizerResponseTable, SetOneHasAboutAQuarterOfTheGain) {
    for (int level = 0; level < EqualizerLevelCount; ++level) {
        // Areas stand for low-frequency gain, so this is set 1's gain over set 0's at the same
        // level; it must lie between 0.255 and 0.305.
        const double ratio = Area(Row(1, level), Step) / Area(Row(0, level), Step);
        EXPECT_NEAR(ratio, 0.28, 0.025) << "level " << level;
    }
}

// Seen relative to its peak, each level differs from the next by less than
// half the peak at any time: a family, not a set of unrelated responses.
TEST(EqualizerResponseTable, NeighbouringLevelsHaveSimilarShapes) {
    for (int set = 0; set < EqualizerSetCount; ++set) {
        for (int level = 0; level + 1 < EqualizerLevelCount; ++level) {
            const std::vector<double>& lower = Row(set, level);
            const std::vector<double>& upper = Row(set, level + 1);
            // Each row is divided by its own peak, so levels with different gains are compared by
            // shape alone.
            const double lowerPeak = Largest(lower).value;
            const double upperPeak = Largest(upper).value;
            for (std::size_t k = 0; k < lower.size(); ++k) {
                // ASSERT stops at the first point that differs too much; k times 8 turns the index
                // back into picoseconds for the message.
                ASSERT_LT(std::fabs(lower[k] / lowerPeak - upper[k] / upperPeak), 0.5)
                    << "set " << set << " levels " << level << " and " << level + 1 << " at "
                    << k * 8 << " ps";
            }
        }
    }
}

TEST(EqualizerResponseTable, LibraryCarriesTheFile) {
    // Numerator and denominator are exact, so this is k x 8 ps rounded once.
    for (int k = 0; k < EqualizerPointCount; ++k) {
        EXPECT_EQ(EqualizerTimeStamps[k], k * 8.0 / 1e12) << "k " << k;
    }
    for (int set = 0; set < EqualizerSetCount; ++set) {
        for (int level = 0; level < EqualizerLevelCount; ++level) {
            for (int k = 0; k < EqualizerPointCount; ++k) {
                // Exact double equality for every value of every row, stopping at the first
                // mismatch.
                ASSERT_EQ(EqualizerResponse[set][level][k], Row(set, level).at(k))
                    << "set " << set << " level " << level << " value " << k;
            }
        }
    }
}

}  // namespace
