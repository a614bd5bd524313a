// A sweep in parts (--shard K/N) joined by `zenth-link merge` against the
// same sweep run whole; channels as an axis of the sweep; the time-domain
// flow at every point against `link` at that point.
//
// The test model Knob (KnobModel.cpp) is both transmitter and receiver: its
// two-tap equaliser with a = Tap/10 makes the cursors of a channel of two
// impulses one bit apart, 1 and 0.5, into 1, 0.5 - a, -0.5 a, an eye of
// Gain (1 - |0.5 - a| - 0.5 a) at 1e-12; on a channel of one impulse the
// cursors are 1, -a, an eye of Gain (1 - a).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "Fnv1a.h"
#include "SweepShard.h"

using namespace QuorvelZenthLinkTest;

namespace {

const std::string knob = QZ_KNOB_LIBRARY;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json Summary(const ScratchFolder& folder, const std::string& out) {
    std::ifstream in(folder.File(out + "/summary.json"));
    return nlohmann::json::parse(in);
}

// Four samples per bit; impulses of 1 at sample 2 and of `second` at
// sample 6 (none when 0), so that every phase of a bit sees the same cursors.
std::string Impulses(const ScratchFolder& folder, const std::string& name, double second) {
    std::ostringstream text;
    for (int n = 0; n < 24; ++n) text << (n == 2 ? 1e12 : n == 6 ? second * 1e12 : 0.0) << '\n';
    return folder.Write(name, text.str());
}

// Knob against Knob, four samples per bit, with `more` options.
ToolRun KnobSweep(const ScratchFolder& folder, const std::string& more) {
    return RunZenthLink("sweep --tx " + knob + " --rx " + knob +
                            " --sample-interval 1e-12 --bit-time 4e-12 " + more,
                        folder);
}

std::string TwoImpulses(const ScratchFolder& folder) {
    return " --channel " + Impulses(folder, "two-impulses.txt", 0.5);
}

// The parts of any sweep follow one another, cover every point once, and
// differ in size by one point at most.
TEST(Shard, PartsAreContiguousBalancedAndCoverEveryPoint) {
    for (std::size_t points : {1, 7, 22, 2048, 1000000}) {
        for (std::size_t count :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, points / 2 + 1, points}) {
            if (count > points) continue;
            std::size_t next = 0, smallest = points, largest = 0;
            for (std::size_t k = 1; k <= count; ++k) {
                const QuorvelZenthLink::PointRange range =
                    QuorvelZenthLink::SweepShard{k, count}.Points(points);
                ASSERT_EQ(range.first, next) << k << "/" << count << " of " << points;
                next = range.last;
                smallest = std::min(smallest, range.last - range.first);
                largest = std::max(largest, range.last - range.first);
            }
            EXPECT_EQ(next, points) << count << " parts of " << points;
            EXPECT_LE(largest - smallest, 1u) << count << " parts of " << points;
        }
    }
}

// 22 points with both flows; parts on different numbers and kinds of
// workers, merged in another order, give the bytes of the whole run.
TEST(Shard, PartsMergedGiveTheWholeSweepByteForByte) {
    ScratchFolder folder;
    const std::string sweep =
        TwoImpulses(folder) + " --grid tx.Tap=0:10 --grid rx.Gain=1,2 --flow both --bits 64";
    const ToolRun whole = KnobSweep(folder, sweep + " --jobs 2 --out whole");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const char* workers[] = {"--jobs 1", "--jobs 2 --workers threads", "--jobs 3"};
    for (int k = 1; k <= 3; ++k) {
        const std::string part = "part" + std::to_string(k);
        const ToolRun run = KnobSweep(folder, sweep + " --shard " + std::to_string(k) + "/3 " +
                                                  workers[k - 1] + " --out " + part);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.File(part + "/part.json")));
        EXPECT_FALSE(std::filesystem::exists(folder.File(part + "/sweep.csv")));
        EXPECT_EQ(Summary(folder, part)["part"], k);
    }
    const ToolRun merge = RunZenthLink("merge --out merged part3 part1 part2", folder);
    ASSERT_EQ(merge.status, 0) << merge.err;
    EXPECT_NE(merge.out.find("best: Tap=5 Gain=2\n"), std::string::npos) << merge.out;
    for (const char* file : {"sweep.csv", "sweep.png", "summary.json"}) {
        const std::string made = Read(folder.File(std::string("whole/") + file));
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == Read(folder.File(std::string("merged/") + file))) << file;
    }
    // The time-domain eye of the link without noise is the worst case too.
    const nlohmann::json best = Summary(folder, "merged")["best"];
    EXPECT_NEAR(best["time_domain"]["eye_height_v"].get<double>(), 1.5, 1e-9);
    EXPECT_GT(best["time_domain"]["observed_bits"].get<int>(), 40);
}

// Each bad set of parts is refused with one line naming the part to
// blame, and no --out is made.
TEST(Shard, MergeRefusesMissingDuplicatedForeignMisnumberedAndDamagedParts) {
    ScratchFolder folder;
    const std::string channel = TwoImpulses(folder);
    for (const std::string shard : {"1/3", "2/3", "3/3", "1/2"}) {
        const std::string out = "p" + shard.substr(0, 1) + "of" + shard.substr(2);
        ASSERT_EQ(KnobSweep(folder, channel + " --grid tx.Tap=0:4 --shard " + shard +
                                        " --jobs 1 --out " + out)
                      .status,
                  0);
    }
    ASSERT_EQ(
        KnobSweep(folder, channel + " --grid tx.Tap=0:5 --shard 2/3 --jobs 1 --out other").status,
        0);
    const std::string fingerprint = Summary(folder, "p1of3")["fingerprint"];
    std::filesystem::create_directory(folder.File("empty"));
    // Parts changed after they ran: their inputs, a number of a row, a row
    // with its digest made again, a field removed, the file cut short; and
    // a text nested too deep for any part.
    const std::string original = Read(folder.File("p2of3/part.json"));
    const auto spoilt = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directory(folder.File(name));
        folder.Write(name + "/part.json", text);
    };
    nlohmann::json edited = nlohmann::json::parse(original);
    edited["inputs"]["settings"]["ber"] = 1e-6;
    spoilt("edited", edited.dump());
    nlohmann::json row = nlohmann::json::parse(original);
    row["rows"][0]["eye_height_v"] = 0.9;
    spoilt("row", row.dump());
    row["rows"][0]["eye_height_v"] = -0.5;
    row.erase("digest");
    row["digest"] = QuorvelZenthLink::Fnv1aHex(row.dump());
    spoilt("negative", row.dump());
    nlohmann::json fieldless = nlohmann::json::parse(original);
    fieldless["rows"][1].erase("eye_width_s");
    spoilt("fieldless", fieldless.dump());
    spoilt("cut", original.substr(0, original.size() / 2));
    spoilt("deep", "{\"inputs\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    const struct {
        std::string parts, error;
    } cases[] = {
        {"p1of3 p3of3",
         "zenth-link: merge: part 2/3 of the sweep " + fingerprint + " is missing\n"},
        {"p1of3 p2of3 p1of3 p3of3", "zenth-link: p1of3: part 1/3 given twice (also p1of3)\n"},
        {"p1of3 other p3of3", "zenth-link: other: a part of another sweep (fingerprint " +
                                  Summary(folder, "other")["fingerprint"].get<std::string>() +
                                  "; p1of3 is of the sweep " + fingerprint + ")\n"},
        {"p1of3 p2of3 p1of2", "zenth-link: p1of2: part 1 of 2 parts; p1of3 is one of 3\n"},
        {"p1of3 edited p3of3",
         "zenth-link: edited: damaged part: its inputs do not give its fingerprint " + fingerprint +
             "\n"},
        {"p1of3 p2of3 empty",
         "zenth-link: empty: is not a part of a sweep: no regular file empty/part.json\n"},
        {"p1of3 row p3of3",
         "zenth-link: row: damaged part: its rows and settings do not give the digest its "
         "part.json records (changed after the part ran)\n"},
        {"p1of3 negative p3of3",
         "zenth-link: negative: damaged part: row 0 holds a negative eye height, width or "
         "bound\n"},
        {"p1of3 fieldless p3of3",
         "zenth-link: fieldless: damaged part: part.json lacks a field of a part, or holds one "
         "of another kind\n"},
        {"p1of3 deep p3of3",
         "zenth-link: deep: damaged part: part.json nests deeper than 64 levels\n"},
        {"p1of3 cut p3of3",
         "zenth-link: cut: damaged part: part.json is cut short or is not JSON (at byte " +
             std::to_string(original.size() / 2 + 1) + " of " +
             std::to_string(original.size() / 2) + ")\n"},
    };
    for (const auto& bad : cases) {
        const ToolRun run = RunZenthLink("merge --out merged " + bad.parts, folder);
        EXPECT_EQ(run.status, 2) << bad.parts;
        EXPECT_EQ(run.err, bad.error) << bad.parts;
        EXPECT_FALSE(std::filesystem::exists(folder.File("merged"))) << bad.parts;
    }
}

TEST(Shard, AShardOutsideThePointsIsRefused) {
    ScratchFolder folder;
    const std::string channel = TwoImpulses(folder);
    const struct {
        std::string shard, error;
    } cases[] = {
        {"4/3", "--shard: '4/3' is not K/N, 1 <= K <= N <= 1000000"},
        {"0/2", "--shard: '0/2' is not K/N, 1 <= K <= N <= 1000000"},
        {"1/x", "--shard: '1/x' is not K/N, 1 <= K <= N <= 1000000"},
        {"1/6", "--shard '1/6': give K/N with N from 1 to the sweep's 5 points and K from 1 to N"},
    };
    for (const auto& bad : cases) {
        const ToolRun run =
            KnobSweep(folder, channel + " --grid tx.Tap=0:4 --shard " + bad.shard + " --out out");
        EXPECT_EQ(run.status, 2) << bad.shard;
        EXPECT_EQ(run.err.find("zenth-link: " + bad.error), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder.File("out"))) << bad.shard;
    }
}

// One --channel and a list (relative paths, a comment, a blank line): one
// row per channel and point, named as given, and each channel's best.
TEST(Shard, ChannelsAreAnAxisWithTheBestOfEach) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("lanes"));
    Impulses(folder, "lanes/one-impulse.txt", 0);
    folder.Write("lanes/list.txt", "# the lanes\n\n  one-impulse.txt  \n");
    const ToolRun run = KnobSweep(folder, TwoImpulses(folder) +
                                              " --channel-list lanes/list.txt --grid tx.Tap=0:10 "
                                              "--grid rx.Gain=1,2 --jobs 2 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json summary = Summary(folder, "out");
    ASSERT_EQ(summary["best_per_channel"].size(), 2u);
    EXPECT_EQ(summary["best_per_channel"][0]["settings"], "Tap=5 Gain=2");
    EXPECT_NEAR(summary["best_per_channel"][0]["eye_height_v"].get<double>(), 1.5, 0.01);
    EXPECT_EQ(summary["best_per_channel"][1]["channel"], "one-impulse.txt");
    EXPECT_EQ(summary["best_per_channel"][1]["settings"], "Tap=0 Gain=2");
    EXPECT_EQ(summary["best"]["channel"], "one-impulse.txt");
    EXPECT_NEAR(summary["best"]["eye_height_v"].get<double>(), 2.0, 0.01);
    EXPECT_EQ(summary["run"]["transmitter_ami_init_calls"], 22);

    std::istringstream rows(Read(folder.File("out/sweep.csv")));
    std::string row;
    std::getline(rows, row);
    std::size_t count = 0;
    for (; std::getline(rows, row); ++count) {
        const std::string channel = row.substr(0, row.find(','));
        double tap = 0, gain = 0, height = 0;
        ASSERT_EQ(std::sscanf(row.c_str() + channel.size(), ",%lf,%lf,%lf", &tap, &gain, &height),
                  3)
            << row;
        const double a = tap / 10;
        const bool first = count < 22;
        EXPECT_EQ(channel, first ? folder.File("two-impulses.txt") : "one-impulse.txt") << row;
        EXPECT_NEAR(height, gain * (first ? 1 - std::fabs(0.5 - a) - 0.5 * a : 1 - a), 0.01) << row;
    }
    EXPECT_EQ(count, 44u);
}

TEST(Shard, AChannelListIsReadWithCare) {
    ScratchFolder folder;
    Impulses(folder, "a.txt", 0);
    folder.Write("twice.txt", "a.txt\n# again\na.txt\n");
    folder.Write("nothing.txt", "# only a comment\n");
    std::filesystem::create_directory(folder.File("folder"));
    std::filesystem::create_symlink("nothing.txt", folder.File("link.txt"));
    const struct {
        std::string list, error;
    } cases[] = {
        {"twice.txt", "twice.txt:3: the channel a.txt is given twice"},
        {"nothing.txt", "--channel-list nothing.txt: names no channel"},
        {"folder", "--channel-list folder: is not a regular file (links are not followed)"},
        {"link.txt", "--channel-list link.txt: is not a regular file (links are not followed)"},
        {"absent.txt", "--channel-list absent.txt: no such file"},
    };
    for (const auto& bad : cases) {
        const ToolRun run =
            KnobSweep(folder, "--channel-list " + bad.list + " --grid tx.Tap=0:1 --out out");
        EXPECT_EQ(run.status, 2) << bad.list;
        EXPECT_EQ(run.err, "zenth-link: " + bad.error + "\n") << bad.list;
    }
}

// The time-domain flow at each point of a small grid of the real models
// is the one `link` runs at that point.
TEST(Shard, TheTimeFlowAtAPointIsTheLinksTimeFlow) {
    ScratchFolder folder;
    const std::string models =
        std::string(" --tx ") + QZ_TRANSMITTER_LIBRARY + " --rx " + QZ_RECEIVER_LIBRARY;
    const ToolRun sweep = RunZenthLink(
        "sweep" + models + " --grid EQ_Level=3,12 --flow time --bits 300 --jobs 2 --out swept",
        folder);
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    std::istringstream rows(Read(folder.File("swept/sweep.csv")));
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row,
              "channel,rx.EQ_Level,time_eye_height_v,time_eye_width_s,time_eye_width_ui,"
              "time_sampling_phase_s,time_observed_bits,notice");
    for (const char* level : {"3", "12"}) {
        ASSERT_TRUE(std::getline(rows, row));
        double height = 0, width = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "example,%*[^,],%lf,%lf", &height, &width), 2) << row;
        const std::string out = std::string("link") + level;
        const ToolRun link = RunZenthLink(
            "link" + models + " --rx-param EQ_Level=" + level + " --bits 300 --out " + out, folder);
        ASSERT_EQ(link.status, 0) << link.err;
        const nlohmann::json eye = Summary(folder, out)["time_domain"];
        EXPECT_NEAR(height, eye["eye_height_v"].get<double>(), 1e-8 * std::fabs(height)) << row;
        EXPECT_NEAR(width, eye["eye_width_s"].get<double>(), 1e-20) << row;
    }
}

}  // namespace
