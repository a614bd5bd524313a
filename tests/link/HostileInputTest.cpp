// zenth-link on hostile input: options out of bounds, grids too large to
// hold, links planted in the output folder and interrupts. Every case ends
// with one line naming what was wrong, its documented exit status and no
// output that looks like a result.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "ResultsManifest.h"

using namespace QuorvelZenthLinkTest;

namespace {

namespace fs = std::filesystem;

const std::string transmitter = QZ_TRANSMITTER_LIBRARY;
const std::string receiver = QZ_RECEIVER_LIBRARY;
const std::string knob = QZ_KNOB_LIBRARY;
// Command prefixes shared by every case; the library paths come from compile-time macros, so the
// cases never name a file of their own.
const std::string link = "link --tx " + transmitter + " --rx " + receiver;
const std::string sweep = "sweep --tx " + transmitter + " --rx " + receiver;

// The `--jobs` ceiling the tool is expected to quote: four per hardware thread, with std::max
// guarding against hardware_concurrency() returning 0. For example, 8 hardware threads give "32"
// and an unknown count gives "4".
std::string LargestJobs() {
    return std::to_string(4 * std::max(1u, std::thread::hardware_concurrency()));
}

// Kept marks inputs refused while the arguments are checked, before `--out` is touched. Removed
// marks inputs found only once work has begun, after the earlier results were cleared.
enum class EarlierResults { Kept, Removed };

// One hostile invocation. It holds the arguments before `--out`, the exit status expected, the
// message that must follow "zenth-link: " on standard error, and what must become of the seeded
// earlier results.
struct Hostile {
    const char* name;
    std::string arguments;
    int status;
    std::string error;  // the whole of standard error; "PREFIX..." compares the start
    EarlierResults earlier;
    // Passed as the third argument of RunZenthLink. It is 0 in every case but GridBeyondMemory,
    // which sets 1000000.
    long memoryLimitKb = 0;
};

// gtest finds this overload to print a parameter, so a failure shows only the case name and not,
// say, the 100000-character `--slurm-option` argument.
void PrintTo(const Hostile& input, std::ostream* out) { *out << input.name; }

class ZenthLinkHostile : public testing::TestWithParam<Hostile> {};

// Seeds `out` with an earlier run's results, runs the hostile command against it, then checks four
// things: the status, the single error line, that no "results in" line appears, and what became of
// the seeded folder.
TEST_P(ZenthLinkHostile, OneLineItsStatusAndNoResult) {
    const Hostile& input = GetParam();
    ScratchFolder folder;
    fs::create_directories(folder.File("out/plots"));
    folder.Write("out/summary.json", "{\"complete\": true}\n");
    folder.Write("out/pulse.png", "an earlier picture");
    // The manifest is written after the seeded files, so this `out` passes as the tool's own
    // earlier output and its replacement is allowed.
    QuorvelZenthLink::WriteManifest(folder.File("out"));  // the results of an earlier run

    // Every case gets " --out out" appended, so all of them aim at the seeded folder.
    const ToolRun run = RunZenthLink(input.arguments + " --out out", folder, input.memoryLimitKb);
    EXPECT_EQ(run.status, input.status) << run.err;
    const std::string expected = "zenth-link: " + input.error;
    // A trailing "..." turns the check into a prefix match. For "--slurm-option: '--aaaa...", only
    // "zenth-link: --slurm-option: '--aa" is compared, so the tool need not echo the
    // 100000-character option in full. The error must still be a single line.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        EXPECT_EQ(run.err.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
        EXPECT_EQ(run.err, expected + "\n");
    }
    // Whatever the failure, standard output must hold nothing that reads like a finished run.
    EXPECT_EQ(run.out.find("results in"), std::string::npos) << run.out;
    if (input.earlier == EarlierResults::Kept) {
        EXPECT_EQ(ReadFile(folder.File("out/pulse.png")), "an earlier picture")
            << "refused before any work: --out untouched";
    } else {
        // For Removed cases, the whole folder must be gone. A half-cleared or stale `out` would
        // fail here.
        EXPECT_FALSE(fs::exists(folder.File("out")))
            << "the earlier results are gone once work starts, and nothing replaces them";
    }
    // Nothing stray may remain in the scratch folder after the refusal, as Leftovers reports it.
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

// Appended only to complaints about a single option. Complaints about combinations, such as
// WaveformBeyondBound or BitNotWholeSamples, carry no help hint.
const std::string linkHelp = " (zenth-link link --help lists the options)";
const std::string sweepHelp = " (zenth-link sweep --help lists the options)";

// The expected messages carry their own arithmetic. With 64 samples per bit, 67108864 samples
// allow 1048576 bits, so `--bits 16777216` is refused. `--rows 32` is shorter than one 64-sample
// bit. A bit of 6.25e-11 over 1e-12 is 62.5 samples, and 6.25e-11/63 gives the suggested
// 9.92063492e-13. A bit of 1.25e-10 over 1e-15 is 125000 samples, above 4096. The grid
// 0:0.999999:0.000001 has about 1000000 values, and 0:999 twice gives 1000×1000 points, both above
// 100000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZenthLinkHostile,
    testing::Values(
        Hostile{"AggressorsNegative", link + " --aggressors -1", 2,
                "--aggressors: '-1' is not a whole number from 0 to 64" + linkHelp,
                EarlierResults::Kept},
        Hostile{"BitsNegative", link + " --bits -1", 2,
                "--bits: '-1' is not a whole number from 1 to 16777216" + linkHelp,
                EarlierResults::Kept},
        Hostile{"BitsBeyondBound", link + " --bits 1000000000000", 2,
                "--bits: '1000000000000' is not a whole number from 1 to 16777216" + linkHelp,
                EarlierResults::Kept},
        Hostile{"BitsZero", link + " --bits 0", 2,
                "--bits: '0' is not a whole number from 1 to 16777216" + linkHelp,
                EarlierResults::Kept},
        Hostile{"WaveformBeyondBound", link + " --bits 16777216", 2,
                "--bits 16777216: the waveform may hold at most 67108864 samples, 1048576 bits "
                "of 64 samples",
                EarlierResults::Kept},
        Hostile{"RowsOne", link + " --rows 1", 2,
                "--rows: '1' is not a whole number from 2 to 1048576" + linkHelp,
                EarlierResults::Kept},
        Hostile{"RowsShorterThanABit", link + " --rows 32", 2,
                "--rows 32: the example channel must span at least one bit (64 samples)",
                EarlierResults::Kept},
        Hostile{"BerNotANumber", link + " --ber nan", 2,
                "--ber: 'nan' is not a number from 1e-300 to 0.5" + linkHelp, EarlierResults::Kept},
        Hostile{"BerHexadecimal", link + " --ber 0x1p-3", 2,
                "--ber: '0x1p-3' is not a number from 1e-300 to 0.5" + linkHelp,
                EarlierResults::Kept},
        Hostile{"RjHexadecimal", link + " --tx-rj 0x1p-40", 2,
                "--tx-rj: Value 0x1p-40 is not a decimal number in 0 to 1e-10" + linkHelp,
                EarlierResults::Kept},
        Hostile{"NoiseHexadecimal", link + " --rx-noise 0x1p-3", 2,
                "--rx-noise: Value 0x1p-3 is not a decimal number in 0 to 1" + linkHelp,
                EarlierResults::Kept},
        Hostile{"AccuracyHexadecimal", sweep + " --grid EQ_Level=1 --eye-accuracy 0x1p-10", 2,
                "--eye-accuracy: Value 0x1p-10 is not a decimal number in 1e-06 to 0.1" +
                    sweepHelp,
                EarlierResults::Kept},
        Hostile{"SbatchArrayAbbreviated", sweep + " --grid EQ_Level=1 --slurm --slurm-option=--arr=1",
                2,
                "--slurm-option: '--arr=1': sbatch reads --arr as --array, which zenth-link sets "
                "itself" +
                    sweepHelp,
                EarlierResults::Kept},
        Hostile{"SbatchOutputAbbreviated",
                sweep + " --grid EQ_Level=1 --slurm --slurm-option=--outp=x.log", 2,
                "--slurm-option: '--outp=x.log': sbatch reads --outp as --output, which "
                "zenth-link sets itself" +
                    sweepHelp,
                EarlierResults::Kept},
        Hostile{"PrbsHexadecimal", link + " --prbs 0x7", 2,
                "--prbs: 0x7 not in {7,15,31}" + linkHelp, EarlierResults::Kept},
        Hostile{"ImpulseSamplesHexadecimal", link + " --impulse-samples 0x100", 2,
                "--impulse-samples: '0x100' is not a whole number in decimal digits" + linkHelp,
                EarlierResults::Kept},
        Hostile{"SbatchOptionOfAnyLength",
                sweep + " --grid EQ_Level=1 --slurm --slurm-option=--" + std::string(100000, 'a') +
                    "!",
                2, "--slurm-option: '--aaaa...", EarlierResults::Kept},
        Hostile{"ChannelInTheOutput", link + " --channel out/summary.json", 2,
                "--channel out/summary.json: lies in --out out, which the results replace; move "
                "it elsewhere or give another --out",
                EarlierResults::Kept},
        Hostile{"SampleIntervalOverflows", link + " --sample-interval 1e400", 2,
                "--sample-interval: '1e400' is not a number from 1e-15 to 1e-09" + linkHelp,
                EarlierResults::Kept},
        Hostile{"BitShorterThanASample", link + " --sample-interval 2e-12 --bit-time 1e-12", 2,
                "--bit-time 1e-12 and --sample-interval 2e-12: a bit must hold from 1 to 4096 "
                "samples",
                EarlierResults::Kept},
        Hostile{"BitNotWholeSamples", link + " --bit-time 6.25e-11 --sample-interval 1e-12", 2,
                "--bit-time 6.25e-11 and --sample-interval 1e-12: a bit of 62.5 samples; the "
                "stimulus and the eyes need a whole number of samples per bit, for instance "
                "--sample-interval 9.92063492e-13 (63 per bit)",
                EarlierResults::Kept},
        Hostile{"SamplesPerBitBeyondBound", link + " --sample-interval 1e-15 --rows 64", 2,
                "--bit-time 1.25e-10 and --sample-interval 1e-15: a bit must hold from 1 to 4096 "
                "samples",
                EarlierResults::Kept},
        Hostile{"BlockZero", link + " --block 0", 2,
                "--block: '0' is not a whole number from 1 to 1048576" + linkHelp,
                EarlierResults::Kept},
        Hostile{"JobsBeyondFourPerCore", sweep + " --grid EQ_Level=0:1 --jobs 100000", 2,
                "--jobs: '100000' is not a whole number from 1 to " + LargestJobs() + sweepHelp,
                EarlierResults::Kept},
        Hostile{"UnknownOption", link + " --bitz 5", 2,
                "link has no option --bitz; did you mean '--bits'?" + linkHelp,
                EarlierResults::Kept},
        Hostile{"TooFewBitsToObserveOne", link + " --rows 512 --bits 5", 2,
                "--bits 5: no bit observed after the link settles; this link needs more than 10 "
                "bits",
                EarlierResults::Removed},
        Hostile{"GridWord", sweep + " --grid EQ_Level=abc", 2,
                "--grid 'EQ_Level=abc': 'abc' is not a finite decimal number",
                EarlierResults::Removed},
        Hostile{"GridOverflow", sweep + " --grid EQ_Level=1e400", 2,
                "--grid 'EQ_Level=1e400': '1e400' is not a finite decimal number",
                EarlierResults::Removed},
        Hostile{"GridHexadecimal", sweep + " --grid EQ_Level=0x5", 2,
                "--grid 'EQ_Level=0x5': '0x5' is not a finite decimal number",
                EarlierResults::Removed},
        Hostile{"GridRangeBeyondBound", sweep + " --grid gain_debugonly=0:0.999999:0.000001", 2,
                "--grid 'gain_debugonly=0:0.999999:0.000001': more than 100000 values; a sweep "
                "has at most 100000 points",
                EarlierResults::Removed},
        Hostile{"GridPointsBeyondBound",
                sweep + " --grid rx.LTI_mode=0:999 --grid tx.LTI_mode=0:999", 2,
                "--grid: more than 100000 points; a sweep has at most 100000",
                EarlierResults::Removed},
        Hostile{"GridBeyondMemory", sweep + " --rows 1048576 --grid gain_debugonly=0:9999 --jobs 1",
                2,
                "--grid of 10000 points on a channel of 1048576 samples, 1 worker (processes), "
                "needs about 80008 MB, more than the ...",
                EarlierResults::Removed, 1000000}),
    [](const testing::TestParamInfo<Hostile>& item) { return std::string(item.param.name); });

// The largest number of worker threads fits a 2 GB address space.
TEST(ZenthLinkHostileRuns, AllowedWorkerThreadsFitTwoGigabytes) {
    // A separate scratch folder. No earlier results are seeded here, because the run must succeed.
    ScratchFolder folder;
    // Sixteen grid points (EQ_Level=0:15) on threads at the largest allowed `--jobs`, run under a
    // limit of 2*1024*1024, which is 2 GB if the unit is kB as in Hostile.
    const ToolRun run = RunZenthLink(sweep +
                                         " --rows 256 --grid EQ_Level=0:15 --workers threads "
                                         "--jobs " +
                                         LargestJobs() + " --out out",
                                     folder, 2 * 1024 * 1024);
    // A zero status and a written summary.json show that the thread stacks and buffers fit the
    // limit.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder.File("out/summary.json")));
}

// Links planted in an earlier output make it no longer the tool's: the run
// is refused and leaves them as they are. A link given as a file to dump
// into is replaced. What they point at is never written.
TEST(ZenthLinkHostileRuns, LinksInTheOutputAreNeverFollowed) {
    ScratchFolder folder;
    fs::create_directories(folder.File("out/plots"));
    folder.Write("out/summary.json", "{}\n");
    QuorvelZenthLink::WriteManifest(folder.File("out"));
    // Each planted name gets a symbolic link to its own victim file outside `out`. The links are
    // created after the manifest, so they are entries it does not vouch for.
    const std::vector<std::string> planted = {"pulse.png", "summary.json.partial", "plots/pulse.gp",
                                              "rx_init_debug_log.txt"};
    for (std::size_t i = 0; i < planted.size(); ++i) {
        const std::string victim = folder.Write("victim" + std::to_string(i), "keep me");
        fs::create_symlink(victim, folder.File("out/" + planted[i]));
    }
    // A separate link is planted for `--dump-wave`, the one case where a link is expected to be
    // replaced rather than refused.
    const std::string victim = folder.Write("victim-wave", "keep me");
    fs::create_symlink(victim, folder.File("wave.txt"));

    const ToolRun linkRun = RunZenthLink(link + " --rows 512 --bits 100 --out out", folder);
    EXPECT_EQ(linkRun.status, 2);
    // The refusal names plots/pulse.gp as the unrecognised entry and exits with status 2 without
    // touching `out`.
    EXPECT_EQ(linkRun.err,
              "zenth-link: --out out: holds plots/pulse.gp, which no earlier run of zenth-link "
              "wrote there (or it was changed since); give a new or an empty folder (the folder "
              "is replaced by the results)\n");
    // `run` writes the waveform to wave.txt, which is still the planted link at this point.
    const ToolRun run =
        RunZenthLink("run " + receiver + " --rows 256 --bits 20 --dump-wave wave.txt", folder);
    ASSERT_EQ(run.status, 0) << run.err;

    for (std::size_t i = 0; i < planted.size(); ++i) {
        EXPECT_EQ(ReadFile(folder.File("victim" + std::to_string(i))), "keep me") << planted[i];
    }
    EXPECT_EQ(ReadFile(victim), "keep me");
    // The refused `link` run left its planted link in place. Compare this with wave.txt below.
    EXPECT_TRUE(fs::is_symlink(folder.File("out/pulse.png")));
    // The dump replaced the link with a regular file instead of writing through it, which is why
    // the victim-wave check above still reads "keep me".
    EXPECT_FALSE(fs::is_symlink(folder.File("wave.txt")));
    const std::string wave = ReadFile(folder.File("wave.txt"));
    // One line per sample: 20 bits of 64 samples make 1280 newlines.
    EXPECT_EQ(std::count(wave.begin(), wave.end(), '\n'), 20 * 64);
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

// --out must be a folder of our own: never a link, never a folder of
// something else, which the results would replace; one that cannot be made
// is refused with the cause.
TEST(ZenthLinkHostileRuns, AnOutputThatIsALinkOrAForeignFolderIsRefused) {
    // Three refusals in one scratch folder: `out` as a link to a folder, a folder holding a file
    // the tool never wrote, and a path under a regular file.
    ScratchFolder folder;
    fs::create_directories(folder.File("elsewhere"));
    // `out` is a link to a real, empty folder, so the refusal comes from the link itself and not
    // from its contents.
    fs::create_directory_symlink(folder.File("elsewhere"), folder.File("out"));
    const ToolRun viaLink = RunZenthLink(link + " --out out", folder);
    EXPECT_EQ(viaLink.status, 2);
    EXPECT_EQ(viaLink.err,
              "zenth-link: --out out: is a symbolic link; give the folder itself (links are not "
              "followed)\n");
    // The refusal leaves the link intact rather than removing or replacing it.
    EXPECT_TRUE(fs::is_symlink(folder.File("out")));

    fs::create_directories(folder.File("notes"));
    folder.Write("notes/thesis.tex", "");
    // notes has no manifest, so its thesis.tex is foreign and the folder must not be replaced.
    const ToolRun foreign = RunZenthLink(link + " --out notes", folder);
    EXPECT_EQ(foreign.status, 2);
    EXPECT_EQ(foreign.err,
              "zenth-link: --out notes: holds thesis.tex, which no earlier run of zenth-link "
              "wrote there (or it was changed since); give a new or an empty folder (the folder "
              "is replaced by the results)\n");
    EXPECT_TRUE(fs::exists(folder.File("notes/thesis.tex")));

    folder.Write("plain.txt", "");
    const ToolRun underAFile = RunZenthLink(link + " --out plain.txt/results", folder);
    EXPECT_EQ(underAFile.status, 2);
    // Making a folder under a regular file fails with ENOTDIR. The message names the parent path
    // the tool tried to make and includes its strerror text.
    EXPECT_EQ(underAFile.err, "zenth-link: --out plain.txt/results: cannot make the folder " +
                                  folder.File("plain.txt") + ": Not a directory\n");
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

// A model that fails after an earlier good run: none of the earlier
// pictures may pass for this run's, and the failure is told once.
TEST(ZenthLinkHostileRuns, AFailedRunLeavesNoEarlierResults) {
    ScratchFolder folder;
    const std::string small = link + " --rows 512 --bits 100";
    // A successful run first, so that `out` holds genuine earlier results with a manifest.
    ASSERT_EQ(RunZenthLink(small + " --out out", folder).status, 0);
    ASSERT_TRUE(fs::exists(folder.File("out/pulse.png")));
    // The same `out`, but the transmitter is the knob library with Fail=1, so the model refuses to
    // start.
    const ToolRun failed = RunZenthLink("link --tx " + knob + " --tx-param Fail=1 --rx " +
                                            receiver + " --rows 512 --bits 100 --out out",
                                        folder);
    // Status 1, as opposed to the status 2 that bad arguments get.
    EXPECT_EQ(failed.status, 1);
    // The model's own complaint on standard error is not repeated there.
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    EXPECT_NE(failed.err.find("Knob refuses to start: Fail is set."), std::string::npos)
        << failed.err;
    // The earlier good pictures are removed too, so nothing in `out` can be taken for this failed
    // run's output.
    EXPECT_FALSE(fs::exists(folder.File("out")));
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

// `run` shows what the library wrote on standard error in its report; the
// failure itself is one line, without the notices of defaulted parameters.
TEST(ZenthLinkHostileRuns, RunTellsAModelFailureOnce) {
    ScratchFolder folder;
    // The knob model as the library of `run`, with Fail=1.
    const ToolRun run =
        RunZenthLink("run " + knob + " --param Fail=1 --rows 256 --bits 20", folder);
    EXPECT_EQ(run.status, 1);
    // The message names the model, the canonical path of its library, the failing call and the
    // model's own reason, all on one line.
    EXPECT_EQ(run.err, "zenth-link: the model Knob (" + fs::canonical(knob).string() +
                           ") failed AMI_Init: Knob refuses to start: Fail is set.\n");
    // What the library wrote to standard error is reported on standard output, not repeated in the
    // error line.
    EXPECT_NE(run.out.find("library's standard error: Knob: cannot start"), std::string::npos)
        << run.out;
}

// Processes whose working directory lies under `folder`: the sweep's workers.
std::vector<pid_t> ProcessesIn(const std::string& folder) {
    // Scans /proc. Names that are not numbers, such as "self", parse to 0 and are skipped.
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        std::error_code error;
        // The error_code overload keeps a process that exits mid-scan, or whose cwd cannot be
        // read, from throwing. Such a process is simply skipped.
        const fs::path cwd =
            fs::read_symlink("/proc/" + std::string(entry->d_name) + "/cwd", error);
        // The match requires folder + "/", so a process whose cwd is the folder itself is
        // excluded. That excludes the tool, which runs in the folder. Sibling folders sharing the
        // prefix are also excluded.
        if (!error && cwd.string().rfind(folder + "/", 0) == 0) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// Whether every process working under `folder` is gone within two seconds.
bool WorkersEnd(const std::string& folder) {
    // 100 polls 20 ms apart give the two seconds.
    for (int wait = 0; wait < 100; ++wait) {
        if (ProcessesIn(folder).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// One signal scenario: the signal sent, the `--workers` mode, and the exit status expected when
// the tool exits on its own.
struct Interrupt {
    const char* name;
    int signal;
    const char* workers;
    // Unused for SIGKILL, which returns early. The others follow the 128-plus-signal convention:
    // SIGTERM (15) gives 143 and SIGINT (2) gives 130.
    int status;
};

void PrintTo(const Interrupt& input, std::ostream* out) { *out << input.name; }

class ZenthLinkInterrupt : public testing::TestWithParam<Interrupt> {};

// A sweep whose workers hang in AMI_Init, interrupted: every worker stops,
// nothing is left under --out or beside it, and the status says which signal.
TEST_P(ZenthLinkInterrupt, StopsEveryWorkerAndLeavesNothing) {
    const Interrupt& input = GetParam();
    ScratchFolder folder;
    std::ostringstream channel;
    // A 16-sample impulse response, zero except at index 2, written to impulse.txt and given as
    // `--channel`.
    for (int n = 0; n < 16; ++n) channel << (n == 2 ? 1e12 : 0.0) << '\n';
    const std::string impulse = folder.Write("impulse.txt", channel.str());
    const std::string program = QZ_ZENTH_LINK;
    // 1e-12 per sample and 4e-12 per bit give 4 samples per bit. The grid rx.Hang=1,1 has two
    // points, matching `--jobs 2`.
    std::vector<std::string> arguments = {program,     "sweep",       "--tx",
                                          knob,        "--rx",        knob,
                                          "--channel", impulse,       "--sample-interval",
                                          "1e-12",     "--bit-time",  "4e-12",
                                          "--grid",    "rx.Hang=1,1", "--jobs",
                                          "2",         "--workers",   input.workers,
                                          "--out",     "out"};
    // Launched with fork and execv rather than RunZenthLink, because the test must know the tool's
    // pid to signal it while it runs.
    const pid_t tool = fork();
    if (tool == 0) {
        // Distinct exit codes 100 and 101 make a failed chdir or exec distinguishable from the
        // tool's own statuses. _exit skips the handlers and stream flushes inherited from the test
        // process.
        if (chdir(folder.path().c_str()) != 0) _exit(100);
        const int err = open("tool.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("tool.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Output goes to files in the scratch folder. tool.err is read back below for the one-line
        // message.
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(101);
    }
    ASSERT_GT(tool, 0);
    // Interrupted once the sweep has begun, and again a moment later when
    // its workers are in the model.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // True once any entry reported by Leftovers holds a sweep-work folder, the sign that the sweep
    // has started its workers.
    const auto begun = [&] {
        for (const std::string& name : Leftovers(folder)) {
            if (fs::exists(folder.File(name + "/sweep-work"))) return true;
        }
        return false;
    };
    // Polls every 20 ms for up to 20 seconds. Past the deadline, the signal is sent anyway.
    while (!begun() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A single signal to the tool only. Stopping the workers is left to the tool, and WorkersEnd
    // checks that it did.
    kill(tool, input.signal);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    // SIGKILL cannot be caught, so the tool neither cleans up nor exits with a status of its own.
    if (input.signal == SIGKILL) {
        // Nothing can be cleaned up, but the workers die with the tool, and
        // the next run with this --out clears away what the killed one left.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(WorkersEnd(folder.path()));
        // The killed run must leave something behind. Otherwise the rerun below would prove
        // nothing about clearing it.
        EXPECT_NE(Leftovers(folder), std::vector<std::string>());
        // The same sweep with rx.Hang=0, so it completes. It must also clear what the killed run
        // left.
        const ToolRun rerun = RunZenthLink("sweep --tx " + knob + " --rx " + knob + " --channel " +
                                               impulse +
                                               " --sample-interval 1e-12 --bit-time 4e-12 --grid "
                                               "rx.Hang=0 --out out",
                                           folder);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
        return;
    }
    // SIGTERM and SIGINT are caught: the tool stops its workers and exits normally with the status
    // from the table.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), input.status);
    // strsignal supplies the platform's description of the signal, so the expected text follows
    // whatever the C library names it.
    EXPECT_EQ(ReadFile(folder.File("tool.err")), std::string("zenth-link: stopped by ") +
                                                 strsignal(input.signal) +
                                                 "; no results written\n");
    EXPECT_FALSE(fs::exists(folder.File("out")));
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
    // Checked last, after the tool has exited, so any worker still alive this late has outlived
    // its parent.
    EXPECT_TRUE(WorkersEnd(folder.path()));
}

// The scenarios mix signals and worker modes. SIGTERM runs with processes, SIGINT with threads,
// and SIGKILL with processes.
INSTANTIATE_TEST_SUITE_P(Signals, ZenthLinkInterrupt,
                         testing::Values(Interrupt{"TermWithProcesses", SIGTERM, "processes", 143},
                                         Interrupt{"IntWithThreads", SIGINT, "threads", 130},
                                         Interrupt{"KillWithProcesses", SIGKILL, "processes", -1}),
                         [](const testing::TestParamInfo<Interrupt>& item) {
                             return std::string(item.param.name);
                         });

}  // namespace
