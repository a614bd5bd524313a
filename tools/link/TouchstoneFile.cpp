/*
 * Reads a Touchstone 1.0 (.sNp) or 2.0 (.ts) file into a TouchstoneData of strictly rising
 * frequencies and row-major S-matrices. ParseTouchstone splits the text into lines, drops '!'
 * comments and blank lines, and hands each line to Reader::Line; Reader::Finish then checks the
 * data is complete and returns it. The Reader keeps state across lines: the first line fixes the
 * version, the single option line sets unit, format and resistance before any data, and every
 * number passes through Take, which assembles frequency, value pairs and whole records however
 * they are split over lines. Version 2.0 keywords and reference lines go to TouchstoneHeader.
 */
#include "TouchstoneFile.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "InputError.h"
#include "RegularFile.h"
#include "TouchstoneHeader.h"
#include "TouchstoneTokens.h"

namespace QuorvelZenthLink {

using namespace Touchstone;

namespace {

constexpr double pi = 3.14159265358979323846;
// Touchstone 1.0 puts at most four complex values on a line.
constexpr std::size_t kValuesPerLine = 4;

enum class Format { MagnitudeAngle, DecibelAngle, RealImaginary };

// The port count the name gives, or 0 for a .ts file, whose header gives it.
std::size_t PortsFromName(const std::string& path) {
    // For example ".s4p" gives ".S4P" and 4, ".s12p" gives 12; ".s3p" is odd, ".s02p" starts with
    // 0, and a name without a dot has an empty extension, so all three are refused.
    const std::size_t dot = path.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : Upper(path.substr(dot));
    if (extension == ".TS") return 0;
    std::size_t ports = 0;
    bool digits = extension.size() >= 4 && extension.size() <= 5 && extension[1] == 'S' &&
                  extension.back() == 'P' && extension[2] != '0';
    // The loop stops before the final 'P', reading only the one or two digits after 'S'.
    for (std::size_t i = 2; digits && i + 1 < extension.size(); ++i) {
        digits = extension[i] >= '0' && extension[i] <= '9';
        ports = 10 * ports + static_cast<std::size_t>(extension[i] - '0');
    }
    if (!digits || ports % 2 != 0 || ports > largestTouchstonePorts) {
        throw InputError(path, "only Touchstone files named .s2p, .s4p, .s6p ... .s" +
                                   std::to_string(largestTouchstonePorts) +
                                   "p (an even number of ports, pairs of lines) or .ts are read");
    }
    return ports;
}

std::string Hertz(double value) {
    std::ostringstream text;
    text << value << " Hz";
    return text.str();
}

class Reader {
public:
    Reader(const std::string& file, std::size_t portCount)
        : path(file), ports(portCount), header(file, portCount) {}

    void Line(const std::string& text, std::size_t line) {
        if (firstLine == 0) firstLine = line;
        // Only the first non-blank line decides: a leading [Version] makes the file 2.0, anything
        // else 1.0.
        if (version == 0) version = Upper(text).rfind("[VERSION]", 0) == 0 ? 2 : 1;
        // Ports is 0 only for a .ts name, so a .ts file that does not start with [Version] is
        // refused.
        if (version == 1 && ports == 0) {
            throw InputError(path, line,
                             "a .ts file is Touchstone 2.0 and starts with [Version] 2.0; name a "
                             "Touchstone 1.0 file .sNp");
        }
        if (version == 2) {
            const TouchstoneHeader::Part part = header.part();
            // Once the header reports its end, every later line is ignored.
            if (part == TouchstoneHeader::Part::End) return;
            if (text[0] == '[') {
                // The header is told whether this is the first line, where [Version] must stand;
                // ports is read back after each keyword, as one of them may set it.
                header.Keyword(text, line, line == firstLine);
                ports = header.portCount();
                return;
            }
            if (part == TouchstoneHeader::Part::Information) return;
            // A non-option line may continue a multi-line reference; ContinueReference returns
            // true when it took the line.
            if (text[0] != '#' && header.ContinueReference(text, line)) return;
        }
        // A version 2.0 keyword line has already returned above, so this refuses keywords only in
        // a 1.0 file.
        if (text[0] == '[') {
            throw InputError(path, line,
                             "the keyword " + KeywordName(text.substr(0, text.find(']') + 1)) +
                                 " belongs to Touchstone 2.0, and the file does not start with "
                                 "[Version] 2.0");
        }
        if (text[0] == '#') return Option(text, line);
        if (version == 1) return LineOfData(text, line);
        switch (header.part()) {
            case TouchstoneHeader::Part::NetworkData:
                // In version 2.0 numbers are taken one by one with no per-line count, so a record
                // may spread over lines freely.
                for (const std::string& token : Tokens(text)) {
                    Take(Number(token, path, line), line);
                }
                return;
            case TouchstoneHeader::Part::NoiseData:
                return SkipNoise(line);
            default:
                throw InputError(path, line, "numbers outside [Network Data]");
        }
    }

    TouchstoneData Finish(std::size_t lastLine) {
        if (version == 2) header.Finish(lastLine);
        // The flag is still set only when a record was started but its matrix not completed.
        if (haveFrequency) {
            // For a 4-port 1.0 file that stops after two of a record's four lines this adds " (2
            // of 4 lines)".
            const std::string lines = version == 1 && ports > 2
                                          ? " (" + std::to_string(rowsDone) + " of " +
                                                std::to_string(LinesPerRecord()) + " lines)"
                                          : "";
            throw InputError(path, lastDataLine,
                             "the file ends inside the record of frequency " +
                                 Hertz(data.frequencies.back()) + lines + ": truncated");
        }
        const std::size_t declaredFrequencies = header.declaredFrequencies();
        if (version == 2 && data.frequencies.size() != declaredFrequencies) {
            // An empty data section points at the last line of the file instead.
            throw InputError(path, lastDataLine != 0 ? lastDataLine : lastLine,
                             std::to_string(data.frequencies.size()) +
                                 " frequencies where [Number of Frequencies] says " +
                                 std::to_string(declaredFrequencies));
        }
        // An empty data section, or a single frequency, is refused here.
        if (data.frequencies.size() < 2) {
            throw InputError(path, "has " + std::to_string(data.frequencies.size()) +
                                       " frequency points; at least two are needed");
        }
        if (noiseFirstLine != 0) {
            data.notes.push_back("the noise parameters on lines " + std::to_string(noiseFirstLine) +
                                 " to " + std::to_string(noiseLastLine) +
                                 " are skipped: only S-parameters are read");
        }
        data.version = version;
        data.ports = ports;
        // A reference the 2.0 header gives wins over the option line's R.
        data.referenceOhms = header.hasReference() ? header.referenceOhms() : referenceOhms;
        return std::move(data);
    }

private:
    void Option(const std::string& text, std::size_t line) {
        if (optionLine != 0) {
            throw InputError(
                path, line,
                "a second option line; the file's one is on line " + std::to_string(optionLine));
        }
        // networkDataSeen also covers a [Network Data] keyword met before any number.
        if (lastDataLine != 0 || header.networkDataSeen()) {
            throw InputError(path, line,
                             "the option line comes after data (line " +
                                 std::to_string(firstDataLine) +
                                 "); it must come before, as the data's units depend on it");
        }
        optionLine = line;
        const std::vector<std::string> tokens = Tokens(text.substr(1));
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const std::string word = Upper(tokens[t]);
            if (word == "HZ" || word == "KHZ" || word == "MHZ" || word == "GHZ") {
                // The unit word is matched in any case; the token as written is kept for messages.
                frequencyScale = word == "HZ" ? 1 : word == "KHZ" ? 1e3 : word == "MHZ" ? 1e6 : 1e9;
                unit = tokens[t];
            } else if (word == "S") {
            } else if (word == "Y" || word == "Z" || word == "H" || word == "G") {
                throw InputError(path, line, word + "-parameters: only S-parameters are read");
            } else if (word == "MA") {
                format = Format::MagnitudeAngle;
            } else if (word == "DB") {
                format = Format::DecibelAngle;
            } else if (word == "RI") {
                format = Format::RealImaginary;
            } else if (word == "R") {
                // R takes the next token as its resistance, so R as the last token is refused.
                if (++t == tokens.size()) throw InputError(path, line, "R without a resistance");
                referenceOhms = Resistance(tokens[t], path, line);
            } else {
                throw InputError(path, line,
                                 "'" + Shown(tokens[t]) +
                                     "' in the option line is not an option: accepted are "
                                     "Hz kHz MHz GHz, S, MA DB RI, R and a resistance");
            }
        }
    }

    // Touchstone 1.0 writes a 2-port record on one line; every row of a
    // larger matrix starts a line of its own and takes as many lines as it
    // needs at four values a line.
    std::size_t LinesPerRow() const { return (ports + kValuesPerLine - 1) / kValuesPerLine; }
    // For example a 6-port takes 2 lines a row and 12 a record, a 4-port 1 and 4, a 2-port a
    // single line.
    std::size_t LinesPerRecord() const { return ports <= 2 ? 1 : ports * LinesPerRow(); }
    // The values on the line `rowsDone` of a record.
    std::size_t ValuesPerLine() const {
        // A 2-port line carries all four values.
        if (ports <= 2) return ports * ports;
        // For a 6-port the first line of each row holds 4 values and the second min(4, 6 - 4) = 2.
        const std::size_t before = (rowsDone % LinesPerRow()) * kValuesPerLine;
        return std::min(kValuesPerLine, ports - before);
    }

    void SkipNoise(std::size_t line) {
        if (noiseFirstLine == 0) noiseFirstLine = line;
        noiseLastLine = line;
    }

    // Touchstone 1.0 puts a 2-port's noise parameters after its network
    // data, five numbers a line, the first frequency not above the last one
    // of the network data.
    bool NoiseParameters(const std::vector<double>& numbers, std::size_t line) {
        constexpr std::size_t perLine = 5;
        if (noiseFirstLine == 0) {
            // Noise can start only in a 2-port, between records, on a five-number line whose
            // frequency is not above the last network frequency: at the default GHz, "2 ..." after
            // data up to 10 GHz starts it. A 2-port data line has nine numbers, so it is never
            // taken for noise.
            const bool starts = ports == 2 && !haveFrequency && numbers.size() == perLine &&
                                !data.frequencies.empty() &&
                                numbers[0] * frequencyScale <= data.frequencies.back();
            if (!starts) return false;
        } else if (numbers.size() != perLine || !(numbers[0] > noiseFrequency)) {
            throw InputError(
                path, line,
                "noise parameters (from line " + std::to_string(noiseFirstLine) +
                    " on) take five numbers a line at rising frequencies: frequency, minimum "
                    "noise figure, reflection magnitude and angle, noise resistance");
        }
        // The frequency is kept as written, unscaled, as the next line compares its raw first
        // number.
        noiseFrequency = numbers[0];
        SkipNoise(line);
        return true;
    }

    void LineOfData(const std::string& text, std::size_t line) {
        std::vector<double> numbers;
        for (const std::string& token : Tokens(text)) numbers.push_back(Number(token, path, line));
        if (NoiseParameters(numbers, line)) return;
        const bool first = rowsDone == 0;
        const std::size_t expected = (first ? 1 : 0) + 2 * ValuesPerLine();
        if (numbers.size() != expected) {
            throw InputError(path, line,
                             std::to_string(numbers.size()) + " numbers where " +
                                 LineDescription(first) + " needs " + std::to_string(expected) +
                                 Diagnosis(numbers.size(), first));
        }
        for (double number : numbers) Take(number, line);
        ++rowsDone;
        // Wrapping to 0 at the end of a record makes the next line expect a frequency again.
        if (rowsDone == LinesPerRecord()) rowsDone = 0;
    }

    std::string LineDescription(bool first) const {
        const std::string values = std::to_string(ValuesPerLine()) + " complex values";
        if (ports <= 2)
            return "a " + std::to_string(ports) + "-port line (frequency and " + values + ")";
        if (first) {
            return "the first line of a " + std::to_string(ports) + "-port record (frequency and " +
                   values + ")";
        }
        if (LinesPerRow() == 1)
            return "a row of a " + std::to_string(ports) + "-port record (" + values + ")";
        return "line " + std::to_string(rowsDone + 1) + " of " + std::to_string(LinesPerRecord()) +
               " of a " + std::to_string(ports) + "-port record (" + values + ")";
    }

    // The likely cause of a line of the wrong length: the other port count.
    std::string Diagnosis(std::size_t count, bool first) const {
        // A 2-port line needs 9 numbers; 8 after a first record looks like a 4-port row.
        if (ports == 2 && count == 8 && !data.frequencies.empty()) {
            return ": a line of 4 complex values without a frequency is a row of a 4-port "
                   "record; is this a 4-port file named .s2p?";
        }
        // A 4-port line after the first needs 8; 9 looks like a 2-port line with its frequency.
        if (ports == 4 && !first && count == 9) {
            return ": a frequency and 4 complex values on every line is a 2-port file; is this "
                   "a 2-port file named .s4p?";
        }
        return count < (first ? 1 : 0) + 2 * ValuesPerLine() ? ": truncated line"
                                                             : ": wrong port count for this file";
    }

    // The next number of the data, records following one another.
    void Take(double number, std::size_t line) {
        if (firstDataLine == 0) firstDataLine = line;
        lastDataLine = line;
        // The first number of each record is its frequency; the numbers after it are paired into
        // complex values through pending.
        if (!haveFrequency) {
            StartRecord(number, line);
            haveFrequency = true;
            return;
        }
        if (!havePending) {
            pending = number;
            havePending = true;
            return;
        }
        havePending = false;
        record.push_back(Value(pending, number, line));
        // A record is complete after ports * ports values.
        if (record.size() == ports * ports) FinishRecord();
    }

    std::complex<double> Value(double first, double second, std::size_t line) const {
        // Angles are in degrees in the MA and DB formats; RI does not use them.
        const double angle = second * (pi / 180.0);
        std::complex<double> value;
        switch (format) {
            case Format::RealImaginary:
                value = {first, second};
                break;
            case Format::DecibelAngle:
                // Decibels are 20 log10 of the magnitude: -6.02 dB gives about 0.5.
                value = std::polar(std::pow(10.0, first / 20.0), angle);
                break;
            case Format::MagnitudeAngle:
                if (first < 0) {
                    std::ostringstream text;
                    text << "magnitude " << first << " is negative; a magnitude is at least 0";
                    throw InputError(path, line, text.str());
                }
                value = std::polar(first, angle);
                break;
        }
        // The negated comparison also refuses a NaN magnitude.
        if (!(std::abs(value) <= largestTouchstoneMagnitude)) {
            std::ostringstream text;
            text << "the value " << first << ", " << second << " has a magnitude above "
                 << largestTouchstoneMagnitude << " ("
                 << 20 * std::log10(largestTouchstoneMagnitude)
                 << " dB); a channel's S-parameters are at most 1";
            throw InputError(path, line, text.str());
        }
        return value;
    }

    void StartRecord(double frequency, std::size_t line) {
        const double hertz = frequency * frequencyScale;
        if (hertz < 0) throw InputError(path, line, "negative frequency " + Hertz(hertz));
        // The negated comparison also refuses a NaN frequency.
        if (!(hertz <= largestTouchstoneHertz)) {
            std::ostringstream text;
            text << "frequency " << frequency << " " << unit << " is above "
                 << largestTouchstoneHertz / frequencyScale << " " << unit << " ("
                 << Hertz(largestTouchstoneHertz)
                 << "), the largest read; is the unit in the option line right?";
            throw InputError(path, line, text.str());
        }
        // Frequencies must rise strictly, so a repeated frequency is refused.
        if (!data.frequencies.empty() && !(hertz > data.frequencies.back())) {
            throw InputError(path, line,
                             "frequency " + Hertz(hertz) + " is not above the previous one, " +
                                 Hertz(data.frequencies.back()));
        }
        // Checked before the push, so the count never exceeds the declared number.
        if (version == 2 && data.frequencies.size() == header.declaredFrequencies()) {
            throw InputError(path, line,
                             "more frequencies than [Number of Frequencies], " +
                                 std::to_string(header.declaredFrequencies()));
        }
        data.frequencies.push_back(hertz);
    }

    void FinishRecord() {
        // A 2-port record lists S11 S21 S12 S22 unless the file says 12_21;
        // store row after row.
        if (ports == 2 && !(version == 2 && header.rowsInOrder())) std::swap(record[1], record[2]);
        data.values.insert(data.values.end(), record.begin(), record.end());
        record.clear();
        haveFrequency = false;
    }

    // A reference to the caller's string, so the Reader must not outlive it.
    const std::string& path;
    std::size_t ports;  // 0 until the header of a .ts file gives it
    int version = 0;
    std::size_t firstLine = 0;
    double frequencyScale = 1e9;  // GHz unless the file says otherwise
    std::string unit = "GHz";
    Format format = Format::MagnitudeAngle;
    double referenceOhms = 50;
    std::size_t optionLine = 0;
    std::size_t firstDataLine = 0, lastDataLine = 0;
    TouchstoneHeader header;  // Touchstone 2.0
    // The record being read.
    TouchstoneData data;
    std::vector<std::complex<double>> record;
    // haveFrequency: a record has been started; havePending: the first number of a value pair is
    // held in pending.
    bool haveFrequency = false, havePending = false;
    double pending = 0;
    std::size_t rowsDone = 0;
    std::size_t noiseFirstLine = 0, noiseLastLine = 0;
    double noiseFrequency = 0;  // of the last line of noise parameters, as written
};

}  // namespace

TouchstoneData ParseTouchstone(const std::string& text, const std::string& name) {
    const std::size_t ports = PortsFromName(name);
    Reader reader(name, ports);
    std::size_t line = 0;
    // Lines are split at '\n' only; text ending in a newline gives no extra empty line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string content = text.substr(start, stop - start);
        start = stop + 1;
        ++line;
        // The NUL check comes before the comment is cut off, so a NUL inside a comment is refused
        // too.
        if (content.find('\0') != std::string::npos) {
            throw InputError(name, line, "holds a NUL byte; a Touchstone file is text");
        }
        // Everything from '!' on is a comment; without one, find gives npos and the whole line
        // stays.
        content = Trim(content.substr(0, content.find('!')));
        if (content.empty()) continue;
        reader.Line(content, line);
    }
    // The last line number lets end-of-file messages point at the end of the file.
    return reader.Finish(line);
}

TouchstoneData ReadTouchstone(const std::string& path) {
    std::string text;
    try {
        // Reads at most largestTouchstoneBytes; a runtime_error from the read is turned into an
        // InputError, so callers handle a single exception type.
        text = QuorvelZenthSignal::ReadRegularFile(path, largestTouchstoneBytes);
    } catch (const std::runtime_error& error) {
        throw InputError(error.what());
    }
    return ParseTouchstone(text, path);
}

}  // namespace QuorvelZenthLink
