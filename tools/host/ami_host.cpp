// Our stand-in for a simulator. It loads model libraries by path, resolves
// their entry points by name and drives them:
//   ami_host LIBRARY [options]            one model: AMI_Init on an impulse
//                                         matrix, a PRBS waveform through
//                                         AMI_GetWave (when exported), AMI_Close
//   ami_host --link TX RX [options]       a link: transmitter, channel and
//                                         receiver in both flows
//   ami_host --ibs FILE --model NAME      one model of a kit as a simulator
//            [--set PARAMETER=VALUE]...   finds it: the library of this
//                                         platform and the parameter string
//                                         from the .ami file's defaults
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "AmiLibrary.h"
#include "Convolution.h"
#include "ExampleSignals.h"
#include "HostOptions.h"
#include "ImpulseFile.h"
#include "KitError.h"
#include "KitModel.h"
#include "ModelSession.h"
#include "OutputFile.h"
#include "Prbs.h"
#include "PulseResponse.h"
#include "WaveformEye.h"

using namespace QuorvelZenthHost;
using namespace QuorvelZenthSignal;

namespace {

const char* const usage =
    "usage: ami_host LIBRARY [options]\n"
    "       ami_host --link TX_LIBRARY RX_LIBRARY [options]\n"
    "       ami_host --ibs IBS_FILE --model MODEL [--set PARAMETER=VALUE]... [options]\n"
    "options: --impulse FILE  --rows N  --aggressors N  --params TEXT  --sample-interval S\n"
    "         --bit-time S  --bits N  --block N  --dump-impulse FILE  --dump-wave FILE\n"
    "         --tx-params TEXT  --rx-params TEXT (the two models of a link)\n";

// One line on the standard error stream, whatever the text quotes from a
// file name, an argument or the loader.
void PrintError(const std::string& text) {
    std::fprintf(stderr, "ami_host: %s\n", OneLine(text).c_str());
}

void Dump(const std::string& path, const std::vector<double>& values) {
    if (!path.empty()) WriteNumbers(path, values);
}

void PrintImpulse(const char* label, const ImpulseMatrix& matrix, double dt) {
    const ColumnSummary summary = Summarize(matrix.column(0), matrix.rows, dt);
    std::printf("%s: rows %zu, columns %zu; column 0 peak %g at sample %zu, area %g\n", label,
                matrix.rows, matrix.columns, summary.peak, summary.peakIndex, summary.area);
}

// The channel, read and checked before anything is loaded or printed.
ImpulseMatrix Channel(const HostOptions& options) {
    if (options.impulseFile.empty()) {
        options.CheckConvolution(options.rows);
        return ExampleChannel(options.sampleInterval, options.rows, options.aggressors);
    }
    ImpulseFileLimits limits;
    limits.rows = HostOptions::maxRows;
    limits.columns = 1 + HostOptions::maxAggressors;
    ImpulseMatrix matrix = ReadImpulseFile(options.impulseFile, limits);
    if (matrix.rows == 0) throw KitError(options.impulseFile + " holds no samples");
    options.CheckConvolution(matrix.rows);
    return matrix;
}

// The waveform a receiver sees: the PRBS bits through the channel.
std::vector<double> ReceivedPrbs(const HostOptions& options, const ImpulseMatrix& channel) {
    return Convolve(PrbsWave(options.SamplesPerBit(), options.bits), channel.column(0),
                    channel.rows, options.sampleInterval);
}

void PrintWave(const char* label, long result, const std::vector<double>& wave, std::size_t block) {
    const auto [low, high] = std::minmax_element(wave.begin(), wave.end());
    std::printf("%s: result %ld over %zu samples in blocks of %zu; output min %g max %g\n", label,
                result, wave.size(), block, wave.empty() ? 0.0 : *low, wave.empty() ? 0.0 : *high);
}

// What a model's .ami file says it does; a library by path does both.
struct Flows {
    bool returnsImpulse = true;
    bool getWave = true;
};

// AMI_Init on the channel, the PRBS waveform through AMI_GetWave when the
// flows say so, AMI_Close.
int DriveOne(const HostOptions& options, const ImpulseMatrix& channel, AmiLibrary& library,
             const std::string& parameters, const Flows& flows) {
    std::printf("library: %s\n", library.path().c_str());
    ImpulseMatrix matrix = channel;
    PrintImpulse("impulse in", matrix, options.sampleInterval);

    ModelSession session(library);
    const long init = session.Init(matrix, options.sampleInterval, options.bitTime, parameters);
    std::printf("AMI_Init: result %ld\n", init);
    std::printf("message: %s\n", session.message().empty() ? "(none)" : session.message().c_str());
    if (flows.returnsImpulse) {
        PrintImpulse("impulse out", matrix, options.sampleInterval);
        Dump(options.impulseDump, matrix.values);
    } else {
        std::printf("impulse out: none (Init_Returns_Impulse False)\n");
    }

    long wave = 1;
    if (!flows.getWave || !library.hasGetWave()) {
        std::printf("AMI_GetWave: %s\n", library.hasGetWave() ? "not called" : "not exported");
    } else {
        std::vector<double> samples = ReceivedPrbs(options, channel);
        wave = session.GetWave(samples, options.block);
        PrintWave("AMI_GetWave", wave, samples, options.block);
        Dump(options.waveDump, samples);
    }
    const long close = session.Close();
    std::printf("AMI_Close: result %ld\n", close);
    return init == 1 && wave == 1 && close == 1 ? 0 : 1;
}

int DriveLibrary(const HostOptions& options) {
    const ImpulseMatrix channel = Channel(options);
    AmiLibrary library(options.libraries[0]);
    return DriveOne(options, channel, library, options.parameters, Flows());
}

// The model as a simulator runs it from the kit: the flows its .ami file
// declares, with the parameter string built from the file.
int DriveKitModel(const HostOptions& options) {
    const KitModel model = KitModel::Find(options.ibsFile, options.modelName);
    const AmiFile& ami = model.ami();
    if (!ami.initReturnsImpulse() && !options.impulseDump.empty()) {
        throw KitError("--dump-impulse: " + ami.path() +
                       " declares Init_Returns_Impulse False; AMI_Init returns no impulse response");
    }
    const std::string parameters = model.ParameterString(options.settings);
    const ImpulseMatrix channel = Channel(options);
    AmiLibrary library(model.libraryPath());
    if (ami.getWaveExists() && !library.hasGetWave()) {
        throw KitError(library.path() + " does not export AMI_GetWave, which " + ami.path() +
                       " declares");
    }
    const ExecutableLine& line = model.executable();
    std::printf("model: %s in %s, for %s\n", model.name().c_str(), options.ibsFile.c_str(),
                ExecutablePlatform::Current().Describe().c_str());
    std::printf("executable: %s %s %s\n", line.platform.c_str(), line.library.c_str(),
                line.parameterFile.c_str());
    std::printf("flows: Init_Returns_Impulse %s, GetWave_Exists %s\n",
                ami.initReturnsImpulse() ? "True" : "False",
                ami.getWaveExists() ? "True" : "False");
    std::printf("parameters: %s\n", parameters.c_str());
    return DriveOne(options, channel, library, parameters,
                    {ami.initReturnsImpulse(), ami.getWaveExists()});
}

int DriveLink(const HostOptions& options) {
    const ImpulseMatrix channel = Channel(options);
    AmiLibrary transmitter(options.libraries[0]);
    AmiLibrary receiver(options.libraries[1]);
    const double dt = options.sampleInterval;
    const std::size_t samplesPerBit = options.SamplesPerBit();
    std::printf("link: %s -> channel -> %s, %g s bits, %zu samples per bit\n",
                transmitter.path().c_str(), receiver.path().c_str(), options.bitTime,
                samplesPerBit);
    auto printPulse = [&](const char* label, const ImpulseMatrix& matrix) {
        const ColumnSummary summary = Summarize(matrix.column(0), matrix.rows, dt);
        std::printf("  %-22s impulse peak %-12g area %-10g pulse response peak %g\n", label,
                    summary.peak, summary.area,
                    PulsePeak(matrix.column(0), matrix.rows, samplesPerBit, dt));
    };

    std::printf("statistical flow (AMI_Init on the impulse response):\n");
    printPulse("channel", channel);
    ImpulseMatrix matrix = channel;
    ModelSession tx(transmitter);
    ModelSession rx(receiver);
    const long txInit = tx.Init(matrix, dt, options.bitTime, options.transmitterParameters);
    printPulse("after the transmitter", matrix);
    const long rxInit = rx.Init(matrix, dt, options.bitTime, options.receiverParameters);
    printPulse("after the receiver", matrix);
    for (const ModelSession* session : {&tx, &rx}) {
        if (!session->message().empty()) std::printf("  notice: %s\n", session->message().c_str());
    }
    Dump(options.impulseDump, matrix.values);

    std::printf("time-domain flow (AMI_GetWave, PRBS-7, %zu bits):\n", options.bits);
    std::vector<double> wave = PrbsWave(samplesPerBit, options.bits);
    const long txWave = tx.GetWave(wave, options.block);
    PrintWave("  transmitter AMI_GetWave", txWave, wave, options.block);
    wave = Convolve(wave, channel.column(0), channel.rows, dt);
    const long rxWave = rx.GetWave(wave, options.block);
    PrintWave("  receiver AMI_GetWave", rxWave, wave, options.block);
    const EyeSummary eye = Eye(wave, PrbsBits(options.bits), samplesPerBit, 16);
    std::printf("  receiver eye: height %g at sample %zu of the bit\n", eye.height,
                eye.phase % samplesPerBit);
    Dump(options.waveDump, wave);

    const long txClose = tx.Close();
    const long rxClose = rx.Close();
    std::printf("AMI_Init: %ld %ld, AMI_GetWave: %ld %ld, AMI_Close: %ld %ld\n", txInit, rxInit,
                txWave, rxWave, txClose, rxClose);
    const bool passed =
        txInit == 1 && rxInit == 1 && txWave == 1 && rxWave == 1 && txClose == 1 && rxClose == 1;
    return passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The same bytes on every target: no carriage return before each newline.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc == 1 || (argc == 2 && std::string(argv[1]) == "--help")) {
        std::fputs(usage, argc == 1 ? stderr : stdout);
        return argc == 1 ? 2 : 0;
    }
    try {
        const HostOptions options = HostOptions::Parse(argc, argv);
        const std::string bitNote = options.WholeBitNote();
        if (!bitNote.empty()) std::printf("note: %s\n", bitNote.c_str());
        if (!options.ibsFile.empty()) return DriveKitModel(options);
        return options.link ? DriveLink(options) : DriveLibrary(options);
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (ami_host --help shows the usage)");
    } catch (const ModelOutputError& error) {
        // The model failed, as when a call returns 0.
        PrintError(error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        PrintError("not enough memory for this run");
    } catch (const std::runtime_error& error) {
        // Our own refusals: one line naming the file, option or library.
        PrintError(error.what());
    } catch (const std::exception& error) {
        PrintError(std::string("stopped by an internal fault (") + error.what() + ")");
    }
    return 2;
}
