// A sweep whose best point is known: the test model Knob (KnobModel.cpp) as
// both transmitter and receiver on a channel of two impulses one bit apart,
// 1 and 0.5. The transmitter's two-tap equaliser with a = Tap/10 makes the
// cursors 1, 0.5 - a, -0.5 a; with so few cursors the eye at 1e-12 is the
// worst case, 1 - |0.5 - a| - 0.5 a, largest at a = 0.5 (0.75), and the
// receiver's Gain scales it. So the best of Tap 0..10 x Gain 1, 2 is Tap 5
// with Gain 2, an eye of 1.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "LinkTestSupport.h"

using namespace QuorvelZenthLinkTest;

namespace {

const std::string knob = QZ_KNOB_LIBRARY;

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Four samples per bit; the impulses come two samples late, so that every
// phase of a bit sees the same cursors.
std::string TwoImpulses(const ScratchFolder& folder) {
    std::ostringstream text;
    for (int n = 0; n < 24; ++n) text << (n == 2 ? 1e12 : n == 6 ? 0.5e12 : 0.0) << '\n';
    return folder.Write("two-impulses.txt", text.str());
}

// zenth-link sweep of Knob against Knob on the two impulses, four samples
// per bit, with `more` options.
ToolRun KnobSweep(const ScratchFolder& folder, const std::string& more) {
    TwoImpulses(folder);
    return RunZenthLink(
        "sweep --tx " + knob + " --rx " + knob +
            " --channel two-impulses.txt --sample-interval 1e-12 --bit-time 4e-12 " + more +
            " --out out",
        folder);
}

TEST(Sweep, FindsTheKnownBestPointWithThreadsAndWithProcesses) {
    std::string tables[2];
    for (const char* workers : {"threads", "processes"}) {
        ScratchFolder folder;
        const ToolRun run =
            KnobSweep(folder, "--grid tx.Tap=0:10 --grid rx.Gain=1,2 --jobs 2 --workers " +
                                  std::string(workers));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("best: Tap=5 Gain=2\n"), std::string::npos) << run.out;

        std::ifstream in(folder.File("out/summary.json"));
        const nlohmann::json summary = nlohmann::json::parse(in);
        EXPECT_EQ(summary["best"]["settings"], "Tap=5 Gain=2");
        EXPECT_NEAR(summary["best"]["eye_height_v"].get<double>(), 1.5, 0.01);
        EXPECT_EQ(summary["best"]["eye_width_ui"], 1.0);
        EXPECT_EQ(summary["run"]["transmitter_ami_init_calls"], 11);
        EXPECT_EQ(summary["run"]["receiver_ami_init_calls"], 22);

        const std::string table = Read(folder.File("out/sweep.csv"));
        EXPECT_EQ(table.substr(0, table.find('\n')),
                  "channel,tx.Tap,rx.Gain,eye_height_v,eye_width_s,eye_width_ui,sampling_phase_s,"
                  "pulse_peak_v,notice");
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 23);
        // Every point's height, to the statistical eye's voltage grid.
        std::istringstream rows(table.substr(table.find('\n') + 1));
        std::string row;
        while (std::getline(rows, row)) {
            double tap = 0, gain = 0, height = 0;
            ASSERT_EQ(
                std::sscanf(row.c_str(), "two-impulses.txt,%lf,%lf,%lf", &tap, &gain, &height), 3)
                << row;
            const double a = tap / 10;
            EXPECT_NEAR(height, gain * (1 - std::fabs(0.5 - a) - 0.5 * a), 0.01) << row;
        }
        EXPECT_TRUE(std::ifstream(folder.File("out/sweep.png")).good());
        EXPECT_FALSE(std::ifstream(folder.File("out/sweep-work")).good()) << "scratch removed";
        tables[workers[0] == 't' ? 0 : 1] = table;
    }
    EXPECT_EQ(tables[0], tables[1]) << "threads and processes agree";
}

TEST(Sweep, AModelFailingAtOnePointStopsTheSweepWithItsMessage) {
    const struct {
        std::string flow, error;
    } flows[] = {
        {"statistical",
         "zenth-link: the receiver Knob failed AMI_Init at Fail=1: Knob refuses to start: Fail "
         "is set.\n"},
        {"time", "zenth-link: the receiver Knob (" + knob +
                     ") failed AMI_Init: Knob refuses to start: Fail is set. (at (defaults) / "
                     "Fail=1)\n"},
    };
    for (const auto& flow : flows) {
        ScratchFolder folder;
        const ToolRun run = KnobSweep(folder, "--grid rx.Fail=0,1 --bits 100 --flow " + flow.flow);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, flow.error);
        EXPECT_FALSE(std::ifstream(folder.File("out/summary.json")).good());
    }
}

// A library that crashes takes a worker process with it, not the tool.
TEST(Sweep, AWorkerProcessThatDiesEndsTheSweepWithItsSignal) {
    ScratchFolder folder;
    const ToolRun run = KnobSweep(folder, "--grid rx.Crash=0,1 --jobs 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zenth-link: a worker process died of signal 6 (Aborted)\n");
    EXPECT_FALSE(std::ifstream(folder.File("out/summary.json")).good());
}

}  // namespace
