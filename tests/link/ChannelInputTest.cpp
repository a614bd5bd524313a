// zenth-link on hostile channel input: each case ends with status 2, one
// line naming the file (and line) and what is accepted, and no summary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "LinkTestSupport.h"
#include "RegularFile.h"

using namespace QuorvelZenthLinkTest;

namespace {

// A valid 2-port record in the MA layout (frequency 1, then four magnitude-angle pairs), so each
// case built from it fails only for the fault it adds, such as a misplaced option line or a file
// named .s4p.
const std::string twoPortLine = "1 0.1 0 0.9 -10 0.9 -10 0.1 0\n";
// A whole file that loads, for the cases below whose fault is in an option rather than in the
// channel data.
const std::string goodTwoPort =
    "# GHz S MA R 50\n" + twoPortLine + "2 0.1 0 0.8 -20 0.8 -20 0.1 0\n";
const std::string fourPortRecord =
    "1 0 0 0.9 0 0 0 0 0\n0.9 0 0 0 0 0 0 0\n0 0 0 0 0 0 0.9 0\n"
    "0 0 0 0 0.9 0 0 0\n";

// One refused input: the test writes `content` to `file` and expects `message` right after the
// path it was written to. So a message begins with ':' and a line number, or with ': ' alone when
// the fault belongs to the whole file, as in zero.s2p.
struct HostileCase {
    const char* file;
    std::string content;  // written to `file`
    std::string message;  // a part of the one line on stderr
};

// The NUL cases give std::string an explicit length (43 and 12 bytes) because the const char*
// constructor stops at the first NUL and would drop the byte under test. Values that parse are
// printed back as numbers (1e308 as 1e+308); those that don't are quoted as written ('1e999').
const HostileCase cases[] = {
    {"db.s2p", "# GHz S DB R 50\n1 -20 0 7000 0 -1 0 -20 0\n",
     ":2: the value 7000, 0 has a magnitude above"},
    {"big.s2p", "# GHz S MA\n1 0.1 0 1e308 0 0.9 0 0.1 0\n",
     ":2: the value 1e+308, 0 has a magnitude above"},
    {"ri.s2p", "# GHz S RI\n1 0.1 0 1e308 1e308 0.9 0 0.1 0\n", ":2: the value 1e+308, 1e+308 has"},
    {"overflow.s2p", "# GHz S RI\n1 0.1 0 1e999 0 0.9 0 0.1 0\n",
     ":2: '1e999' is not a finite number"},
    {"nan.s2p", "# GHz S RI\n1 0.1 0 nan 0 0.9 0 0.1 0\n", ":2: 'nan' is not a finite number"},
    {"huge.s2p", "# GHz S MA\n" + twoPortLine + "1e300 0.1 0 0.8 0 0.8 0 0.1 0\n",
     ":3: frequency 1e+300 GHz is above 10000 GHz"},
    {"late.s2p", twoPortLine + "# Hz S MA R 50\n", ":2: the option line comes after data (line 1)"},
    {"twice.s2p", "# GHz S MA\n# Hz S RI\n" + twoPortLine,
     ":2: a second option line; the file's one is on line 1"},
    {"negative.s2p", "# GHz S MA\n1 0.1 0 -0.9 0 0.9 0 0.1 0\n", ":2: magnitude -0.9 is negative"},
    {"nul.s2p", std::string("# GHz S MA\n1 0.1 0 0\0garbage 0 0.9 0 0.1 0\n", 43),
     ":2: holds a NUL byte"},
    {"r75x.s2p", "# GHz S MA R 75 x\n" + twoPortLine,
     ":1: 'x' in the option line is not an option"},
    {"r0.s2p", "# GHz S MA R 0\n" + twoPortLine,
     ":1: reference resistance 0: it must be above 0 ohm"},
    {"rneg.s2p", "# GHz S MA R -50\n" + twoPortLine, ":1: reference resistance -50"},
    {"zero.s2p", "# GHz S RI\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n",
     ": S21 is zero at every frequency"},
    {"four.s2p", "# GHz S RI\n" + fourPortRecord,
     ":3: 8 numbers where a 2-port line (frequency and 4 complex values) needs 9: a line of 4 "
     "complex values without a frequency is a row of a 4-port record; is this a 4-port file "
     "named .s2p?"},
    {"two.s4p", "# GHz S RI\n" + twoPortLine + twoPortLine,
     ":3: 9 numbers where a row of a 4-port record (4 complex values) needs 8: a frequency and 4 "
     "complex values on every line is a 2-port file; is this a 2-port file named .s4p?"},
    {"cut.s4p", "# GHz S RI\n" + fourPortRecord + "2 0 0 0.9 0 0 0 0 0\n",
     ":6: the file ends inside the record"},
    {"keyword.s2p", "# GHz S RI\n[Number of Ports] 2\n",
     ":2: the keyword [NUMBER OF PORTS] belongs to Touchstone 2.0"},
    {"version.s2p", "[Version] 2.1\n", ":1: [Version] must come first and say 2.0"},
    {"ports.s2p", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 4\n",
     ":3: [Number of Ports] 4 in a file whose name says 2"},
    {"count.s2p",
     "[Version] 2.0\n# GHz S MA\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 3\n[Network Data]\n" +
         twoPortLine + "2 0.1 0 0.8 -20 0.8 -20 0.1 0\n",
     ":8: 2 frequencies where [Number of Frequencies] says 3"},
    {"reference.s2p",
     "[Version] 2.0\n[Number of Ports] 2\n[Reference] 50\n[Number of Frequencies] 2\n",
     ":4: [NUMBER OF FREQUENCIES] where [Reference] (line 3) still needs 1 of its 2 resistances"},
    {"mixed.s4p", "[Version] 2.0\n[Mixed-Mode Order] D2,1 D4,3\n",
     ":2: mixed-mode data is not read"},
    {"overflow.txt", "1\n1e999\n", ":2: '1e999' is beyond the range of a double"},
    {"nan.txt", "1\nnan\n", ":2: not a number in: nan"},
    {"nul.txt", std::string("1\n0\0garbage\n", 12), ":2: holds a NUL byte"},
    {"wide.txt", "1 2\n3\n", ":2: 1 columns where the first row has 2"},
    {"zero.txt", "0\n0\n", ": the through column (the first) is zero at every sample"},
};

// Every refusal must give status 2, contain `message`, be exactly one line (one newline on stderr)
// and leave no out/summary.json; `subject` only labels the failure output.
void ExpectRefused(const ToolRun& run, const ScratchFolder& folder, const std::string& subject,
                   const std::string& message) {
    EXPECT_EQ(run.status, 2) << subject << "\n" << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << subject << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << subject << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("out/summary.json"))) << subject;
}

// The channel options sit between the two model libraries and --out out, the folder whose summary
// ExpectRefused looks for.
std::string LinkArguments(const std::string& channelOptions) {
    return std::string("link --tx '") + QZ_TRANSMITTER_LIBRARY + "' --rx '" + QZ_RECEIVER_LIBRARY +
           "' " + channelOptions + " --out out";
}

// A fresh ScratchFolder per case keeps one case's files or summary out of the next. The expected
// text is the path Write returned plus the case's message, so the tool must name the file by that
// same path.
TEST(ChannelInput, HostileFilesAreRefusedWithTheirLineAndNothingWritten) {
    for (const HostileCase& c : cases) {
        ScratchFolder folder;
        const std::string file = folder.Write(c.file, c.content);
        ExpectRefused(RunZenthLink(LinkArguments("--channel " + std::string(c.file)), folder),
                      folder, c.file, file + c.message);
    }
}

// Opening a FIFO to read waits for a writer and it has no end of data, so each of these must be
// refused without reading it.
TEST(ChannelInput, OnlyRegularFilesAreReadAndSizesAreBounded) {
    ScratchFolder folder;
    ASSERT_EQ(mkfifo(folder.File("fifo.s2p").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.File("fifo.txt").c_str(), 0600), 0);
    // The link's target is relative, so it resolves to the FIFO beside it; its expected message
    // names the link yet says FIFO, so the link is followed and what it reaches is judged.
    ASSERT_EQ(symlink("fifo.s2p", folder.File("link.s2p").c_str()), 0);
    std::filesystem::create_directory(folder.File("dir.s2p"));
    // The last two cases test bounds on options: good.s2p gives the --impulse-samples case a
    // channel that loads, while --rows is refused with no channel at all.
    folder.Write("good.s2p", goodTwoPort);
    const struct {
        std::string options, message;
    } special[] = {
        {"--channel fifo.s2p", folder.File("fifo.s2p") + ": is a FIFO; a regular file is needed"},
        {"--channel fifo.txt", folder.File("fifo.txt") + ": is a FIFO; a regular file is needed"},
        {"--channel link.s2p", folder.File("link.s2p") + ": is a FIFO"},
        {"--channel dir.s2p", folder.File("dir.s2p") + ": is a folder; a regular file is needed"},
        {"--channel good.s2p --impulse-samples 100000000",
         "--impulse-samples 100000000: at most 2097152 samples"},
        {"--rows 100000000", "--rows: '100000000' is not a whole number from 2 to 1048576"},
    };
    for (const auto& c : special) {
        ExpectRefused(RunZenthLink(LinkArguments(c.options), folder), folder, c.options, c.message);
    }
}

// A channel that loads must still report what its checks found: status 0, a warning line on stderr
// prefixed with the tool name and file path, and the same findings in summary.json.
TEST(ChannelInput, ChecksOfAChannelThatLoadsAreRecordedInTheSummary) {
    // Data to 5.5 GHz, where the channel is at -5 dB, at a 75 ohm reference.
    ScratchFolder folder;
    // 110 points at 50 MHz steps end at 5.5 GHz.
    std::string text =
        TwoPortText(ClosedFormChannel(), 50e6, 110, "GHz", TouchstoneFormat::RealImaginary);
    // std::string::replace throws std::out_of_range when find returns npos, so this needs
    // TwoPortText to write a 50 ohm option line.
    text.replace(text.find("R 50"), 4, "R 75");
    const std::string file = folder.Write("short.s2p", text);
    const ToolRun run = RunZenthLink(LinkArguments("--channel short.s2p --bits 100"), folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("zenth-link: warning: " + file + ": the data stops at 5.5 GHz"),
              std::string::npos)
        << run.err;
    std::ifstream in(folder.File("out/summary.json"));
    const nlohmann::json channel = nlohmann::json::parse(in)["channel"];
    // The reference is recorded as the file gave it, while the analysis is recorded at 50 ohm.
    EXPECT_EQ(channel["reference_ohms"], 75);
    EXPECT_EQ(channel["analysed_at_reference_ohms"], 50);
    EXPECT_GT(channel["band_limit_error_estimate"].get<double>(), 0.05);
    EXPECT_GT(channel["band_extension_loss"]["dielectric_db_per_ghz"].get<double>() +
                  channel["band_extension_loss"]["skin_db_per_sqrt_ghz"].get<double>(),
              0);
    EXPECT_EQ(channel["frequency_step_hz"], 50e6);
    // 2 / 50e6 is 40 ns, twice the reciprocal of the frequency step.
    EXPECT_GE(channel["resolved_response_s"].get<double>(), 2 / 50e6);
    EXPECT_EQ(channel["response_span_limited"], false);
    EXPECT_EQ(channel["largest_reciprocity_difference"], 0);
    EXPECT_LT(channel["extrapolated_low_band_share"].get<double>(), 0.05);
    EXPECT_GE(channel["causal_window_error_estimate"].get<double>(), 0);
    // The band-limit warning is expected first among the recorded warnings.
    ASSERT_FALSE(channel["warnings"].empty());
    EXPECT_NE(channel["warnings"][0].get<std::string>().find("may change the pulse response"),
              std::string::npos);
}

// The bound is inclusive: the 11-byte file is read with a bound of 11 and refused with 10, the
// message giving both the size and the bound.
TEST(ChannelInput, FilesAboveTheSizeBoundAreRefusedBeforeReading) {
    ScratchFolder folder;
    const std::string file = folder.Write("eleven.txt", "0123456789\n");
    EXPECT_EQ(QuorvelZenthSignal::ReadRegularFile(file, 11), "0123456789\n");
    try {
        QuorvelZenthSignal::ReadRegularFile(file, 10);
        ADD_FAILURE() << "read a file above the bound";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), file + ": 11 bytes; at most 10 bytes are read");
    }
}

// By default a symbolic link is followed and read; with Links::Refused it is NotRegular, as a
// folder or FIFO is, so a caller can tell it from a missing path through problem().
TEST(ChannelInput, ReadersThatRefuseLinksLearnWhyAFileWasNotRead) {
    using QuorvelZenthSignal::Links;
    using Problem = QuorvelZenthSignal::RegularFileError::Problem;
    ScratchFolder folder;
    const std::string file = folder.Write("file.txt", "text\n");
    std::filesystem::create_symlink(file, folder.File("link"));
    std::filesystem::create_directory(folder.File("folder"));
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(QuorvelZenthSignal::ReadRegularFile(folder.File("link")), "text\n");
    const struct {
        const char* name;
        Problem problem;
    } refusals[] = {
        {"absent", Problem::Missing},  {"file.txt/below", Problem::Missing},
        {"link", Problem::NotRegular}, {"folder", Problem::NotRegular},
        {"fifo", Problem::NotRegular}, {"file.txt", Problem::TooLarge},
    };
    for (const auto& bad : refusals) {
        try {
            QuorvelZenthSignal::ReadRegularFile(folder.File(bad.name), 4, Links::Refused);
            ADD_FAILURE() << bad.name << " was read";
        } catch (const QuorvelZenthSignal::RegularFileError& error) {
            EXPECT_EQ(error.problem(), bad.problem) << bad.name << ": " << error.what();
        }
    }
}

}  // namespace
