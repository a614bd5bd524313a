#include "TouchstoneFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "InputError.h"
#include "RegularFile.h"

namespace QuorvelZenthLink {

namespace {

constexpr double pi = 3.14159265358979323846;
const char* const blanks = " \t\r\v\f";

enum class Format { MagnitudeAngle, DecibelAngle, RealImaginary };

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t at = text.find_first_not_of(blanks); at != std::string::npos;) {
        const std::size_t end = text.find_first_of(blanks, at);
        tokens.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? end : text.find_first_not_of(blanks, end);
    }
    return tokens;
}

// Keywords compare without case and with runs of blanks as one space.
std::string KeywordName(const std::string& text) {
    std::string name;
    for (const std::string& word : Tokens(text)) name += (name.empty() ? "" : " ") + Upper(word);
    return name;
}

std::size_t PortsFromName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : Upper(path.substr(dot));
    if (extension == ".S2P") return 2;
    if (extension == ".S4P") return 4;
    throw InputError(path, "only Touchstone files named .s2p or .s4p are read");
}

std::string Hertz(double value) {
    std::ostringstream text;
    text << value << " Hz";
    return text.str();
}

std::string Shown(const std::string& token) {
    return token.size() <= 40 ? token : token.substr(0, 40) + "...";
}

class Reader {
public:
    Reader(const std::string& file, std::size_t portCount) : path(file), ports(portCount) {}

    void Line(const std::string& text, std::size_t line) {
        if (ended) return;
        if (firstLine == 0) firstLine = line;
        if (version == 0) version = Upper(text).rfind("[VERSION]", 0) == 0 ? 2 : 1;
        if (inInformation) {
            if (text[0] == '[' && KeywordName(text) == "[END INFORMATION]") inInformation = false;
            return;
        }
        if (text[0] == '[') {
            Keyword(text, line);
        } else if (text[0] == '#') {
            Option(text, line);
        } else if (referencesWanted > 0) {
            References(text, line);
        } else if (inNoise) {
            return;
        } else if (version == 1) {
            LineOfData(text, line);
        } else if (!inNetworkData) {
            throw InputError(path, line, "numbers outside [Network Data]");
        } else {
            for (const std::string& token : Tokens(text)) Take(Number(token, line), line);
        }
    }

    TouchstoneData Finish(std::size_t lastLine) {
        if (referencesWanted > 0) {
            throw InputError(path, lastLine, "the file ends inside [Reference]");
        }
        if (version == 2 && !networkDataSeen) {
            throw InputError(path, "has no [Network Data]");
        }
        if (haveFrequency) {
            const std::string lines = version == 1 && ports > 2
                                          ? " (" + std::to_string(rowsDone) + " of " +
                                                std::to_string(LinesPerRecord()) + " lines)"
                                          : "";
            throw InputError(path, lastDataLine,
                             "the file ends inside the record of frequency " +
                                 Hertz(data.frequencies.back()) + lines + ": truncated");
        }
        if (version == 2 && data.frequencies.size() != declaredFrequencies) {
            throw InputError(path, lastDataLine != 0 ? lastDataLine : lastLine,
                             std::to_string(data.frequencies.size()) +
                                 " frequencies where [Number of Frequencies] says " +
                                 std::to_string(declaredFrequencies));
        }
        if (data.frequencies.size() < 2) {
            throw InputError(path, "has " + std::to_string(data.frequencies.size()) +
                                       " frequency points; at least two are needed");
        }
        data.version = version;
        data.ports = ports;
        data.referenceOhms = referenceOhms;
        return std::move(data);
    }

private:
    void Option(const std::string& text, std::size_t line) {
        if (optionLine != 0) {
            throw InputError(
                path, line,
                "a second option line; the file's one is on line " + std::to_string(optionLine));
        }
        if (lastDataLine != 0 || networkDataSeen) {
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
                if (++t == tokens.size()) throw InputError(path, line, "R without a resistance");
                referenceOhms = Resistance(tokens[t], line);
            } else {
                throw InputError(path, line,
                                 "'" + Shown(tokens[t]) +
                                     "' in the option line is not an option: accepted are "
                                     "Hz kHz MHz GHz, S, MA DB RI, R and a resistance");
            }
        }
    }

    void Keyword(const std::string& text, std::size_t line) {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) throw InputError(path, line, "a keyword without ']'");
        const std::string keyword = KeywordName(text.substr(0, close + 1));
        const std::vector<std::string> arguments = Tokens(text.substr(close + 1));
        if (version == 1) {
            throw InputError(path, line,
                             "the keyword " + keyword +
                                 " belongs to Touchstone 2.0, and the file does not start with "
                                 "[Version] 2.0");
        }
        if (referencesWanted > 0) {
            throw InputError(path, line,
                             keyword + " where [Reference] (line " +
                                 std::to_string(referencesLine) + ") still needs " +
                                 std::to_string(referencesWanted) + " of its " +
                                 std::to_string(ports) + " resistances");
        }
        if (inNetworkData && keyword != "[NOISE DATA]" && keyword != "[END]") {
            throw InputError(path, line, keyword + " inside [Network Data]");
        }
        if (keyword == "[VERSION]") {
            if (line != firstLine || arguments.size() != 1 || arguments[0] != "2.0") {
                throw InputError(path, line,
                                 "[Version] must come first and say 2.0; Touchstone 1.0 and "
                                 "2.0 are read");
            }
        } else if (keyword == "[NUMBER OF PORTS]") {
            const std::size_t count = Count(arguments, keyword, line);
            if (count != ports) {
                throw InputError(path, line,
                                 "[Number of Ports] " + std::to_string(count) +
                                     " in a file whose name says " + std::to_string(ports) +
                                     " ports; 2-port files are read as .s2p, 4-port as .s4p");
            }
            portsDeclared = true;
        } else if (keyword == "[TWO-PORT DATA ORDER]") {
            if (arguments.size() != 1 || (arguments[0] != "12_21" && arguments[0] != "21_12")) {
                throw InputError(path, line, "[Two-Port Data Order] must be 12_21 or 21_12");
            }
            twoPortOrder = arguments[0];
        } else if (keyword == "[NUMBER OF FREQUENCIES]") {
            declaredFrequencies = Count(arguments, keyword, line);
            frequenciesDeclared = true;
        } else if (keyword == "[NUMBER OF NOISE FREQUENCIES]") {
            Count(arguments, keyword, line);
        } else if (keyword == "[REFERENCE]") {
            referencesWanted = ports;
            referencesLine = line;
            if (!arguments.empty()) References(text.substr(close + 1), line);
        } else if (keyword == "[MATRIX FORMAT]") {
            if (arguments.size() != 1 || Upper(arguments[0]) != "FULL") {
                throw InputError(path, line,
                                 "[Matrix Format] other than Full: only full matrices are read");
            }
        } else if (keyword == "[MIXED-MODE ORDER]") {
            throw InputError(path, line,
                             "mixed-mode data is not read; give single-ended S-parameters");
        } else if (keyword == "[BEGIN INFORMATION]") {
            inInformation = true;
        } else if (keyword == "[NETWORK DATA]") {
            if (!portsDeclared || !frequenciesDeclared || (ports == 2 && twoPortOrder.empty())) {
                throw InputError(path, line,
                                 "[Network Data] before [Number of Ports], [Number of "
                                 "Frequencies] and (2-port) [Two-Port Data Order]");
            }
            inNetworkData = networkDataSeen = true;
        } else if (keyword == "[NOISE DATA]") {
            inNetworkData = false;
            inNoise = true;
        } else if (keyword == "[END]") {
            ended = true;
        } else {
            throw InputError(path, line, keyword + " is not a Touchstone 2.0 keyword read here");
        }
    }

    std::size_t Count(const std::vector<std::string>& arguments, const std::string& keyword,
                      std::size_t line) const {
        char* end = nullptr;
        const long long value =
            arguments.size() == 1 ? std::strtoll(arguments[0].c_str(), &end, 10) : 0;
        if (arguments.size() != 1 || *end != '\0' || value < 1 || value > 100000000) {
            throw InputError(path, line, keyword + " needs one whole number from 1 to 100000000");
        }
        return static_cast<std::size_t>(value);
    }

    void References(const std::string& text, std::size_t line) {
        for (const std::string& token : Tokens(text)) {
            if (referencesWanted == 0) {
                throw InputError(path, line,
                                 "more references than the " + std::to_string(ports) + " ports");
            }
            const double ohms = Resistance(token, line);
            if (referencesWanted-- < ports && ohms != referenceOhms) {
                throw InputError(path, referencesLine,
                                 "[Reference] differs between ports; one reference for all "
                                 "ports is read");
            }
            referenceOhms = ohms;
        }
    }

    double Resistance(const std::string& token, std::size_t line) const {
        const double ohms = Number(token, line);
        if (!(ohms > 0)) {
            throw InputError(path, line,
                             "reference resistance " + Shown(token) + ": it must be above 0 ohm");
        }
        return ohms;
    }

    // Touchstone 1.0 writes a 2-port record on one line and every row of a
    // 4-port matrix on a line of its own.
    std::size_t LinesPerRecord() const { return ports <= 2 ? 1 : ports; }
    std::size_t ValuesPerLine() const { return ports <= 2 ? ports * ports : ports; }

    void LineOfData(const std::string& text, std::size_t line) {
        std::vector<double> numbers;
        for (const std::string& token : Tokens(text)) numbers.push_back(Number(token, line));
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
        if (rowsDone == LinesPerRecord()) rowsDone = 0;
    }

    std::string LineDescription(bool first) const {
        const std::string values = std::to_string(ValuesPerLine()) + " complex values";
        if (ports <= 2)
            return "a " + std::to_string(ports) + "-port line (frequency and " + values + ")";
        return first ? "the first line of a " + std::to_string(ports) +
                           "-port record (frequency and " + values + ")"
                     : "a row of a " + std::to_string(ports) + "-port record (" + values + ")";
    }

    // The likely cause of a line of the wrong length: the other port count.
    std::string Diagnosis(std::size_t count, bool first) const {
        if (ports == 2 && count == 8 && !data.frequencies.empty()) {
            return ": a line of 4 complex values without a frequency is a row of a 4-port "
                   "record; is this a 4-port file named .s2p?";
        }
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
        if (record.size() == ports * ports) FinishRecord();
    }

    double Number(const std::string& token, std::size_t line) const {
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        if (token.empty() || end != token.c_str() + token.size()) {
            throw InputError(path, line, "'" + Shown(token) + "' is not a number");
        }
        // strtod saturates an overflowing value at HUGE_VAL and says ERANGE.
        if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) {
            throw InputError(path, line, "'" + Shown(token) + "' is not a finite number");
        }
        return value;
    }

    std::complex<double> Value(double first, double second, std::size_t line) const {
        const double angle = second * (pi / 180.0);
        std::complex<double> value;
        switch (format) {
            case Format::RealImaginary:
                value = {first, second};
                break;
            case Format::DecibelAngle:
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
        if (!(hertz <= largestTouchstoneHertz)) {
            std::ostringstream text;
            text << "frequency " << frequency << " " << unit << " is above "
                 << largestTouchstoneHertz / frequencyScale << " " << unit << " ("
                 << Hertz(largestTouchstoneHertz)
                 << "), the largest read; is the unit in the option line right?";
            throw InputError(path, line, text.str());
        }
        if (!data.frequencies.empty() && !(hertz > data.frequencies.back())) {
            throw InputError(path, line,
                             "frequency " + Hertz(hertz) + " is not above the previous one, " +
                                 Hertz(data.frequencies.back()));
        }
        if (version == 2 && data.frequencies.size() == declaredFrequencies) {
            throw InputError(path, line,
                             "more frequencies than [Number of Frequencies], " +
                                 std::to_string(declaredFrequencies));
        }
        data.frequencies.push_back(hertz);
    }

    void FinishRecord() {
        // A 2-port record lists S11 S21 S12 S22 unless the file says 12_21;
        // store row after row.
        if (ports == 2 && twoPortOrder != "12_21") std::swap(record[1], record[2]);
        data.values.insert(data.values.end(), record.begin(), record.end());
        record.clear();
        haveFrequency = false;
    }

    const std::string& path;
    const std::size_t ports;
    int version = 0;
    std::size_t firstLine = 0;
    double frequencyScale = 1e9;  // GHz unless the file says otherwise
    std::string unit = "GHz";
    Format format = Format::MagnitudeAngle;
    double referenceOhms = 50;
    std::size_t optionLine = 0;
    std::size_t firstDataLine = 0, lastDataLine = 0;
    // Touchstone 2.0 state.
    std::string twoPortOrder;
    bool portsDeclared = false, frequenciesDeclared = false;
    std::size_t declaredFrequencies = 0;
    std::size_t referencesWanted = 0, referencesLine = 0;
    bool inInformation = false, inNetworkData = false, networkDataSeen = false;
    bool inNoise = false, ended = false;
    // The record being read.
    TouchstoneData data;
    std::vector<std::complex<double>> record;
    bool haveFrequency = false, havePending = false;
    double pending = 0;
    std::size_t rowsDone = 0;
};

}  // namespace

TouchstoneData ParseTouchstone(const std::string& text, const std::string& name) {
    const std::size_t ports = PortsFromName(name);
    Reader reader(name, ports);
    std::size_t line = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string content = text.substr(start, stop - start);
        start = stop + 1;
        ++line;
        if (content.find('\0') != std::string::npos) {
            throw InputError(name, line, "holds a NUL byte; a Touchstone file is text");
        }
        content = Trim(content.substr(0, content.find('!')));
        if (content.empty()) continue;
        reader.Line(content, line);
    }
    return reader.Finish(line);
}

TouchstoneData ReadTouchstone(const std::string& path) {
    std::string text;
    try {
        text = QuorvelZenthHost::ReadRegularFile(path, largestTouchstoneBytes);
    } catch (const std::runtime_error& error) {
        throw InputError(error.what());
    }
    return ParseTouchstone(text, path);
}

}  // namespace QuorvelZenthLink
