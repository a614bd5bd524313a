/*
 * Parses impulse text into a column-major ImpulseMatrix. Lines are split on newlines, comment and
 * blank lines are skipped, and each remaining line is tokenised on blanks, with every token read
 * through ReadDecimalNumber. Rows are gathered row-major into one flat vector and transposed into
 * the matrix's column storage at the end. Limits are checked before a value or row beyond them is
 * stored. Every message starts with the Where prefix.
 */
#include "ImpulseFile.h"

#include <stdexcept>
#include <vector>

#include "DecimalNumber.h"
#include "RegularFile.h"

namespace QuorvelZenthSignal {

namespace {

const char* const blanks = " \t\r\v\f";

// Caps what a message quotes at 40 characters, so a huge token or line does not flood it.
std::string Shown(const std::string& token) {
    return token.size() <= 40 ? token : token.substr(0, 40) + "...";
}

// "NAME:LINE: ", made only for a message.
std::string Where(const std::string& name, std::size_t number) {
    return name + ":" + std::to_string(number) + ": ";
}

double Number(const std::string& token, const std::string& line, const std::string& name,
              std::size_t number) {
    double value = 0;
    switch (ReadDecimalNumber(token, value)) {
        case DecimalRead::Read:
            return value;
        case DecimalRead::Overflow:
            throw std::runtime_error(Where(name, number) + "'" + Shown(token) +
                                     "' is beyond the range of a double; samples must be finite");
        case DecimalRead::NotDecimal:
        case DecimalRead::NotFinite:
            break;
    }
    // NotDecimal and NotFinite both end here, quoting the whole line rather than the token.
    throw std::runtime_error(Where(name, number) + "not a number in: " + Shown(line));
}

}  // namespace

ImpulseMatrix ParseImpulseText(const std::string& text, const std::string& name,
                               const ImpulseFileLimits& limits) {
    std::vector<double> values;
    std::size_t columns = 0;
    std::size_t start = 0;
    std::vector<double> row;
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t stop = text.find('\n', start);
        // The last line may have no newline.
        if (stop == std::string::npos) stop = text.size();
        const std::string line = text.substr(start, stop - start);
        // Once start passes the end the loop stops, so a trailing newline adds no extra line;
        // number still counts every line from 1.
        start = stop + 1;
        const auto where = [&] { return Where(name, number); };
        if (line.find('\0') != std::string::npos) {
            throw std::runtime_error(where() + "holds a NUL byte; an impulse file is text");
        }
        // A line of only blanks, or a CRLF line's lone '\r', gets past this and is dropped as an
        // empty row below.
        if (line.empty() || line[0] == '#') continue;
        row.clear();
        for (std::size_t at = line.find_first_not_of(blanks); at != std::string::npos;) {
            const std::size_t end = line.find_first_of(blanks, at);
            // Checked before the push, so a row never holds more than limits.columns values; with
            // the default limit this is never reached.
            if (row.size() == limits.columns) {
                throw std::runtime_error(where() + "more than " + std::to_string(limits.columns) +
                                         " columns; at most " + std::to_string(limits.columns) +
                                         " are taken");
            }
            row.push_back(Number(line.substr(at, end - at), line, name, number));
            // An npos end means the token ran to the end of the line.
            at = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
        }
        if (row.empty()) continue;
        // values.size() / columns is the number of rows already stored; with a limit of 2 and two
        // rows stored, a third row throws here.
        if (columns != 0 && values.size() / columns == limits.rows) {
            throw std::runtime_error(where() + "more than " + std::to_string(limits.rows) +
                                     " rows; at most " + std::to_string(limits.rows) +
                                     " are taken");
        }
        if (columns == 0) {
            columns = row.size();
        } else if (row.size() != columns) {
            throw std::runtime_error(where() + std::to_string(row.size()) +
                                     " columns where the first row has " + std::to_string(columns));
        }
        values.insert(values.end(), row.begin(), row.end());
    }
    ImpulseMatrix matrix;
    // A file with no numbers gives a matrix of 0 rows and 1 column.
    matrix.columns = columns == 0 ? 1 : columns;
    matrix.rows = columns == 0 ? 0 : values.size() / columns;
    matrix.values.assign(matrix.rows * matrix.columns, 0.0);
    for (std::size_t r = 0; r < matrix.rows; ++r) {
        for (std::size_t c = 0; c < matrix.columns; ++c) {
            // Row-major index r x columns + c moves to row r of column c.
            matrix.column(c)[r] = values[r * columns + c];
        }
    }
    return matrix;
}

ImpulseMatrix ReadImpulseFile(const std::string& path, const ImpulseFileLimits& limits) {
    return ParseImpulseText(ReadRegularFile(path), path, limits);
}

}  // namespace QuorvelZenthSignal
