/*
 * Turns a tabulated impulse or step response into the taps of the base FIR filter. Setup runs in a
 * fixed order: CheckResponse refuses bad settings and non-finite values, ShiftTimeStamps moves the
 * owner's stamps to start at 0 and checks their order, the tap count follows from the duration and
 * SampleRate, SampleTaps or TakeCellAreas fills a new array, and only then are Taps and TapCount
 * set and the base Setup called. The block owns that array; a copy duplicates it and points Taps
 * at the duplicate when the source's Taps was its own array.
 */
#include "TimeResponseFIR.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "CubicSpline.h"
#include "DFErrorHandler.h"
#include "MessageText.h"
#include "ResponseArea.h"

namespace QuorvelZenth {

namespace {

// Four points are the fewest that the four-point spline and ResponseArea's cubic pieces can use.
constexpr std::int32_t MinResponseCount = 4;

// A null source gives null, so copying a block that never ran Setup yields one without owned taps.
std::unique_ptr<double[]> CopyOf(const double* values, std::int32_t count) {
    if (values == nullptr) return nullptr;
    std::unique_ptr<double[]> copy(new double[static_cast<std::size_t>(count)]);
    std::copy(values, values + count, copy.get());
    return copy;
}

}  // namespace

TimeResponseFIR::TimeResponseFIR() = default;

TimeResponseFIR::TimeResponseFIR(const TimeResponseFIR& other)
    : FIR<double, 0>(other),
      Response(other.Response),
      ResponseTimeStamps(other.ResponseTimeStamps),
      ResponseCount(other.ResponseCount),
      TimeStampCount(other.TimeStampCount),
      ResponseType(other.ResponseType),
      SampleRate(other.SampleRate),
      TapRule(other.TapRule),
      ownedTaps(CopyOf(other.ownedTaps, other.ownedTapCount).release()),
      ownedTapCount(other.ownedTapCount) {
    // Taps equals the source's owned array only after the source's Setup; otherwise the pointer
    // the base copied, shared and not owned, is kept.
    if (other.Taps == other.ownedTaps) Taps = ownedTaps;
}

TimeResponseFIR& TimeResponseFIR::operator=(const TimeResponseFIR& other) {
    if (this == &other) return *this;
    // The duplicate is made before anything changes, so a failed allocation leaves this block as
    // it was.
    std::unique_ptr<double[]> taps = CopyOf(other.ownedTaps, other.ownedTapCount);
    FIR<double, 0>::operator=(other);
    Response = other.Response;
    ResponseTimeStamps = other.ResponseTimeStamps;
    ResponseCount = other.ResponseCount;
    TimeStampCount = other.TimeStampCount;
    ResponseType = other.ResponseType;
    SampleRate = other.SampleRate;
    TapRule = other.TapRule;
    delete[] ownedTaps;
    ownedTaps = taps.release();
    ownedTapCount = other.ownedTapCount;
    if (other.Taps == other.ownedTaps) Taps = ownedTaps;
    return *this;
}

TimeResponseFIR::~TimeResponseFIR() { delete[] ownedTaps; }

bool TimeResponseFIR::Setup() {
    if (!CheckResponse() || !ShiftTimeStamps()) return false;

    // After the shift the last stamp is the duration; e.g. 2e-9 at SampleRate 1e12 gives a span of
    // 2000 and 2001 taps, one per spacing from 0 to the end.
    const double duration = ResponseTimeStamps[ResponseCount - 1];
    const double span = duration * SampleRate;
    // Written as a negated comparison so that a product overflowing to infinity is refused too,
    // which keeps the conversion below defined.
    if (!(span < MaxTapCount)) {
        DFErrorHandler::PostError(
            this, MessageText("Response duration of ", duration, " at SampleRate ", SampleRate,
                              " needs more than ", MaxTapCount, " taps.")
                      .c_str());
        return false;
    }
    // Truncation keeps the last tap time at or before the last stamp.
    const std::int32_t tapCount = static_cast<std::int32_t>(span) + 1;

    std::unique_ptr<double[]> taps(new double[static_cast<std::size_t>(tapCount)]);
    if (TapRule == CellAreaTaps) {
        TakeCellAreas(taps.get(), tapCount);
    } else {
        SampleTaps(taps.get(), tapCount);
    }
    delete[] ownedTaps;
    ownedTaps = taps.release();
    ownedTapCount = tapCount;
    // Taps and TapCount must be in place before the base Setup, which prepares the filter from
    // them.
    Taps = ownedTaps;
    TapCount = tapCount;
    return FIR<double, 0>::Setup();
}

// Everything that can be refused before the time stamps are touched. The
// finiteness checks come last so that every other message stays as it is;
// without them an infinite SampleRate or time stamp turns the tap count into
// an undefined conversion.
bool TimeResponseFIR::CheckResponse() {
    bool lengthValid = true;
    // The length checks cover only the two known types, so an unknown type posts just its own
    // message below.
    if (ResponseType == ImpulseResponse && ResponseCount < MinResponseCount) {
        DFErrorHandler::PostError(
            this, "At least 4 response coefficients are required for input impulse response");
        lengthValid = false;
    } else if (ResponseType == StepResponse && ResponseCount < MinResponseCount) {
        DFErrorHandler::PostError(
            this, "At least 4 response coefficients are required for input step response");
        lengthValid = false;
    }
    if (ResponseType != ImpulseResponse && ResponseType != StepResponse) {
        DFErrorHandler::PostError(this,
                                  "Inavlid ResponseType is specified, it can be either Impulse "
                                  "Response or Step Response");
        return false;
    }
    if (!lengthValid) return false;
    // Both tables are indexed by ResponseCount from here on, so their lengths must agree first.
    if (ResponseCount != TimeStampCount) {
        DFErrorHandler::PostError(this,
                                  "Number of coefficients in response must be same as the number "
                                  "of values in time stamps");
        return false;
    }
    // The negated test refuses NaN as well as zero and negatives.
    if (!(SampleRate > 0.0)) {
        DFErrorHandler::PostError(this, "SampleRate must be > 0.0");
        return false;
    }
    if (!std::isfinite(SampleRate)) {
        DFErrorHandler::PostError(this, "SampleRate must be a finite number");
        return false;
    }
    if (TapRule != SampledTaps && TapRule != CellAreaTaps) {
        DFErrorHandler::PostError(
            this, MessageText("TapRule ", TapRule,
                              " is unknown: 0 samples the response, 1 takes its cell areas.")
                      .c_str());
        return false;
    }
    // The time stamps are scanned before the values, and the first non-finite entry is reported
    // with a 1-based index.
    struct Table {
        const double* values;
        const char* name;
        const char* rule;
    };
    const Table tables[] = {
        {ResponseTimeStamps, "ResponseTimeStamps", "Time stamps must be finite numbers."},
        {Response, "Response", "Response values must be finite numbers."},
    };
    for (const Table& table : tables) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(ResponseCount); ++i) {
            if (std::isfinite(table.values[i])) continue;
            DFErrorHandler::PostError(
                this, MessageText(table.name, "[", i + 1, "] = ", table.values[i], ". ", table.rule)
                          .c_str());
            return false;
        }
    }
    return true;
}

// Moves the time axis to start at 0 and checks the order on the way; on a
// failure the stamps after the offending one stay unshifted.
bool TimeResponseFIR::ShiftTimeStamps() {
    double* stamps = ResponseTimeStamps;
    const double start = stamps[0];
    // start is read before stamps[0] is overwritten; every later stamp is shifted by it.
    stamps[0] = 0.0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(ResponseCount); ++i) {
        stamps[i] -= start;
        // The comparison uses shifted neighbours while the message adds start back; e.g. stamps 5,
        // 6, 6 shift to 0, 1, 1 and fail at the third, quoting 6 <= 6.
        if (stamps[i - 1] >= stamps[i]) {
            DFErrorHandler::PostError(
                this, MessageText("ResponseTimeStamps[", i + 1, "] = ", stamps[i] + start,
                                  "  <= ResponseTimeStamps[", i, "] = ", stamps[i - 1] + start,
                                  ". Time stamps must be in non-repeating ascending order.")
                          .c_str());
            return false;
        }
    }
    return true;
}

// One forward cursor over the stamps: `nearest` is the first stamp not
// before the tap time, kept from one tap to the next.
void TimeResponseFIR::SampleTaps(double* taps, std::int32_t tapCount) const {
    const double* stamps = ResponseTimeStamps;
    const auto lastIndex = static_cast<std::size_t>(ResponseCount) - 1;
    CubicSpline spline;
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(tapCount); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        while (nearest < lastIndex && stamps[nearest] < t) ++nearest;
        // An impulse tap falling exactly on a stamp takes the tabulated value without
        // interpolation.
        if (ResponseType == ImpulseResponse && stamps[nearest] == t) {
            taps[i] = Response[nearest];
            continue;
        }
        // The window of four points nearest - 1 to nearest + 2 is kept inside the table; e.g. with
        // 6 points and nearest 5 it becomes 3, using points 2 to 5.
        nearest = std::clamp<std::size_t>(nearest, 1, lastIndex - 2);
        const double* x = stamps + (nearest - 1);
        const double* y = Response + (nearest - 1);
        // A step response uses only the first three points of the window.
        taps[i] = ResponseType == ImpulseResponse ? spline.Interpolate(4, x, y, t)
                                                  : AnalyticalDifferntiation(t, x, y);
    }
    // Dividing by SampleRate scales each value by the tap spacing, so a tap stands for the area of
    // its cell.
    for (std::size_t i = 0; i < static_cast<std::size_t>(tapCount); ++i) taps[i] /= SampleRate;
}

// Each cell edge is computed once and shared by the two cells it bounds, so
// the taps add up to the whole area to within rounding. The last cell runs
// on to the end of the table: the tap count is the sampled rule's, whose
// last tap time may lie more than half a spacing before that end.
void TimeResponseFIR::TakeCellAreas(double* taps, std::int32_t tapCount) const {
    ResponseArea area(ResponseTimeStamps, Response, static_cast<std::size_t>(ResponseCount),
                      ResponseType == StepResponse);
    const auto last = static_cast<std::size_t>(tapCount) - 1;
    const double end = ResponseTimeStamps[ResponseCount - 1];
    double below = area.UpTo(0.0);
    // Edges ascend, as ResponseArea's forward cursor requires; e.g. at SampleRate 1, tap 0 covers
    // [0, 0.5] and tap 1 covers [0.5, 1.5].
    for (std::size_t i = 0; i <= last; ++i) {
        const double edge = i == last ? end : (static_cast<double>(i) + 0.5) / SampleRate;
        const double above = area.UpTo(edge);
        taps[i] = above - below;
        below = above;
    }
}

// Each term is the slope of one Lagrange basis parabola times its value; e.g. points (0, 0), (1,
// 1), (2, 4) at t = 1 give 0 + 0 + 2 = 2.
double TimeResponseFIR::AnalyticalDifferntiation(double t, const double* x, const double* y) const {
    const double first = (2.0 * t - x[1] - x[2]) / ((x[0] - x[2]) * (x[0] - x[1])) * y[0];
    const double second = (2.0 * t - x[0] - x[2]) / ((x[1] - x[0]) * (x[1] - x[2])) * y[1];
    const double third = (2.0 * t - x[0] - x[1]) / ((x[2] - x[0]) * (x[2] - x[1])) * y[2];
    return first + second + third;
}

}  // namespace QuorvelZenth
