/*
 * Checks through-channel S-parameter data and the impulse converted from it. CheckBandCoversLink
 * runs before conversion and refuses data that ends far below the link's Nyquist frequency.
 * CheckConverted runs after conversion: it throws InputError for a response that is too long, then
 * records the passivity, reciprocity, low-band, band-limit and causal-window figures in
 * ChannelInfo. For each figure past its limit it appends a warning string. The pulse response
 * estimates are ratios to the peak that PulsePeak finds. The band-limit estimate continues |H|
 * beyond the data with a skin and dielectric loss fitted by least squares.
 */
#include "ChannelChecks.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "InputError.h"
#include "MessageNumbers.h"

namespace QuorvelZenthLink {

using namespace MessageNumbers;

namespace {

constexpr double pi = 3.14159265358979323846;
// 20 / ln 10, about 8.686: it turns a coefficient of ln |H| into one of dB.
constexpr double nepersToDecibels = 20 / 2.302585092994046;

// A number with `digits` significant digits, or none after the point.
std::string Number(int digits, double value) {
    // Number(3, 0.12345) gives "0.123", and Number(0, 12.6) gives "13".
    char text[48];
    if (digits > 0) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
    } else {
        std::snprintf(text, sizeof text, "%.0f", value);
    }
    return text;
}

// |H| interpolated linearly between the data points, at `frequency` within
// the data or the last value beyond it.
double ThroughMagnitude(const std::vector<double>& f,
                        const std::vector<std::complex<double>>& through, double frequency) {
    // Takes f to be ascending and nonempty, with one value of through for each frequency.
    if (frequency >= f.back()) return std::abs(through.back());
    if (frequency <= f.front()) return std::abs(through.front());
    // Here f.front() < frequency < f.back(), so upper_bound returns k in [1, size - 1] with f[k -
    // 1] <= frequency < f[k], and f[k] - f[k - 1] is never 0. With f = {1, 2, 4} and frequency 3,
    // k is 2 and weight is 0.5.
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), frequency) - f.begin());
    const double weight = (frequency - f[k - 1]) / (f[k] - f[k - 1]);
    return std::abs(through[k - 1]) + weight * (std::abs(through[k]) - std::abs(through[k - 1]));
}

// The spectrum of one bit of length T: |sin(pi f T) / (pi f)|.
double BitSpectrum(double f, double bitTime) {
    // At f = 0 the limit of sin(pi f T) / (pi f) is T.
    return f > 0 ? std::fabs(std::sin(pi * f * bitTime) / (pi * f)) : bitTime;
}

// Trapezoids over [from, to], fine enough for the bit spectrum's ripple.
template <typename Integrand>
double Integrate(double from, double to, double bitTime, Integrand integrand) {
    // The negated test also returns 0 when either bound is NaN.
    if (!(to > from)) return 0;
    // This gives 64 points per 1 / T ripple of the bit spectrum, and never fewer than 4096. For 0
    // to 100 GHz with T = 100 ps, 64 * 10 = 640, so 4096 steps are used.
    const std::size_t steps =
        std::max<std::size_t>(4096, static_cast<std::size_t>(64 * (to - from) * bitTime));
    const double step = (to - from) / static_cast<double>(steps);
    double sum = 0;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double f = from + static_cast<double>(i) * step;
        // The trapezoid rule gives the two end points half weight.
        sum += (i == 0 || i == steps ? 0.5 : 1.0) * integrand(f);
    }
    return sum * step;
}

// Least squares of y = c - a x1 - b x2 over the columns given (1: sqrt f,
// 2: f); returns false when a coefficient comes out negative.
bool FitLoss(const std::vector<double>& x, const std::vector<double>& y, bool skin, bool dielectric,
             LossExtension& fit, double& residual) {
    const Eigen::Index rows = static_cast<Eigen::Index>(x.size());
    const Eigen::Index columns = 1 + (skin ? 1 : 0) + (dielectric ? 1 : 0);
    // At least one row more than the number of unknowns is needed, so both losses need 4 points.
    // Here `fit` and `residual` are left unchanged.
    if (rows < columns + 1) return false;
    Eigen::MatrixXd a(rows, columns);
    Eigen::VectorXd b(rows);
    for (Eigen::Index r = 0; r < rows; ++r) {
        const double ghz = x[static_cast<std::size_t>(r)];
        Eigen::Index c = 0;
        a(r, c++) = 1;
        if (skin) a(r, c++) = -std::sqrt(ghz);
        if (dielectric) a(r, c++) = -ghz;
        b(r) = y[static_cast<std::size_t>(r)];
    }
    // The column-pivoting QR solves the overdetermined system in the least-squares sense.
    const Eigen::VectorXd solution = a.colPivHouseholderQr().solve(b);
    Eigen::Index c = 0;
    // The copy keeps `from` and the other fields, and `fit` is not touched when a coefficient
    // comes out negative.
    LossExtension result = fit;
    result.constant = solution(c++);
    result.skin = skin ? solution(c++) : 0;
    result.dielectric = dielectric ? solution(c++) : 0;
    // Written negated, so that a NaN coefficient also fails.
    if (!(result.skin >= 0 && result.dielectric >= 0)) return false;
    residual = (a * solution - b).squaredNorm();
    fit = result;
    return std::isfinite(residual);
}

}  // namespace

Passivity WorstPassivity(const TouchstoneData& data) {
    // The worst value starts at 0, so it is replaced only by a strictly larger singular value;
    // among ties the lowest frequency is kept.
    Passivity worst;
    const Eigen::Index n = static_cast<Eigen::Index>(data.ports);
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        Eigen::MatrixXcd s(n, n);
        for (Eigen::Index to = 0; to < n; ++to) {
            for (Eigen::Index from = 0; from < n; ++from) {
                // TouchstoneData::S takes 1-based port numbers.
                s(to, from) =
                    data.S(k, static_cast<std::size_t>(to) + 1, static_cast<std::size_t>(from) + 1);
            }
        }
        // The largest singular value, as the root of the largest eigenvalue
        // of the Hermitian S^H S: far quicker than a full SVD for many ports.
        const Eigen::MatrixXcd gram = s.adjoint() * s;
        const double eigenvalue =
            Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd>(gram, Eigen::EigenvaluesOnly)
                .eigenvalues()
                .maxCoeff();
        // Rounding can make the eigenvalue slightly negative, so it is clamped at 0 before the
        // root.
        const double largest = std::sqrt(std::max(0.0, eigenvalue));
        if (largest > worst.largestSingularValue) {
            worst.largestSingularValue = largest;
            worst.frequency = data.frequencies[k];
        }
    }
    return worst;
}

Reciprocity WorstReciprocity(const TouchstoneData& data) {
    Reciprocity worst;
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        for (std::size_t to = 1; to <= data.ports; ++to) {
            // Only pairs with from > to are visited, so each pair of ports is compared once and
            // the diagonal is skipped.
            for (std::size_t from = to + 1; from <= data.ports; ++from) {
                const std::complex<double> forward = data.S(k, to, from);
                const std::complex<double> backward = data.S(k, from, to);
                const double difference = std::abs(forward - backward);
                // A difference must beat the current worst and also exceed a tenth of the larger
                // magnitude. For real values 0.5 and 0.46, 0.04 is below 0.05, so that pair is
                // ignored.
                if (difference > worst.difference &&
                    difference > 0.1 * std::max(std::abs(forward), std::abs(backward))) {
                    worst = {difference, from, to, data.frequencies[k]};
                }
            }
        }
    }
    return worst;
}

double LossExtension::Magnitude(double hertz) const {
    // The coefficients were fitted with f in GHz. With c = 0, skin 0.1 and dielectric 0.05, 4 GHz
    // gives exp(-0.2 - 0.2), about 0.670.
    const double ghz = hertz * 1e-9;
    return std::exp(constant - skin * std::sqrt(ghz) - dielectric * ghz);
}

LossExtension FitLossExtension(const std::vector<double>& frequencies,
                               const std::vector<std::complex<double>>& through, double bandEdge) {
    LossExtension extension;
    extension.from = bandEdge;
    std::vector<double> x, y;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const double magnitude = std::abs(through[k]);
        // Only the top half of the band is used. Points where |H| is 0 are left out because their
        // logarithm is undefined.
        if (frequencies[k] >= bandEdge / 2 && frequencies[k] <= bandEdge && magnitude > 0) {
            x.push_back(frequencies[k] * 1e-9);
            y.push_back(std::log(magnitude));
        }
    }
    // Both losses if the data says so, else the one that fits best, else
    // none: |H| held at its value at the band edge.
    double best = HUGE_VAL, residual = 0;
    LossExtension candidate = extension;
    // If both coefficients fit at least 0, that fit is taken as it is, without comparing
    // residuals.
    if (FitLoss(x, y, true, true, candidate, residual)) return candidate;
    // Otherwise the skin-only fit and the dielectric-only fit are tried, and the one with the
    // smaller residual is kept.
    for (const bool skin : {true, false}) {
        candidate = extension;
        if (FitLoss(x, y, skin, !skin, candidate, residual) && residual < best) {
            best = residual;
            extension = candidate;
        }
    }
    // If neither single loss fits, skin and dielectric stay 0 and |H| is held flat. The 1e-300
    // floor keeps the logarithm finite if the magnitude there is 0.
    if (best == HUGE_VAL) {
        extension.constant =
            std::log(std::max(1e-300, ThroughMagnitude(frequencies, through,
                                                       std::min(bandEdge, frequencies.back()))));
    }
    return extension;
}

double PulsePeak(const std::vector<double>& impulse, double dt, double bitTime) {
    // A running sum over one bit of samples.
    const std::size_t samplesPerBit =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(bitTime / dt)));
    double window = 0, peak = 0;
    // The loop runs samplesPerBit past the end so that the window drains. The window is the
    // impulse convolved with a one-bit rectangle, and dt times it approximates the integral. For
    // three samples of 1, dt = 1 and 2 samples per bit, the windows are 1, 2, 2, 1, 0, so the peak
    // is 2.
    for (std::size_t n = 0; n < impulse.size() + samplesPerBit; ++n) {
        if (n < impulse.size()) window += impulse[n];
        if (n >= samplesPerBit && n - samplesPerBit < impulse.size())
            window -= impulse[n - samplesPerBit];
        peak = std::max(peak, std::fabs(dt * window));
    }
    return peak;
}

double BandLimitErrorEstimate(const std::vector<double>& frequencies,
                              const std::vector<std::complex<double>>& through,
                              const ImpulseConversion& conversion,
                              const ConvertedImpulse& converted, const LossExtension& extension) {
    const double nyquist = 0.5 / conversion.sampleInterval;
    const double band = converted.bandLimit;
    // The raised-cosine roll-off starts at (1 - taperFraction) of the band limit and reaches 0 at
    // the band limit.
    const double taperStart = (1.0 - conversion.taperFraction) * band;
    const double pulsePeak =
        PulsePeak(converted.impulse, conversion.sampleInterval, conversion.bitTime);
    // The result is 0 when there is no pulse peak or nothing lies above the taper start.
    if (!(pulsePeak > 0) || !(nyquist > taperStart)) return 0;
    const double integral = Integrate(taperStart, nyquist, conversion.bitTime, [&](double f) {
        double left = 1;  // the part of H the window removes
        if (f < band && band > taperStart) {
            // Here left = 1 - w: it is 0 at taperStart, 1 at the band limit, and 0.5 halfway,
            // where the cosine is 0.
            left = 1 - 0.5 * (1 + std::cos(pi * (f - taperStart) / (band - taperStart)));
        }
        // |H| is interpolated within the data and taken from the fitted extension beyond it.
        const double magnitude = f <= frequencies.back() ? ThroughMagnitude(frequencies, through, f)
                                                         : extension.Magnitude(f);
        return magnitude * left * BitSpectrum(f, conversion.bitTime);
    });
    // The factor 2 counts the negative frequencies of the real response's symmetric spectrum.
    return 2 * integral / pulsePeak;
}

double ExtrapolatedLowBandShare(const std::vector<double>& frequencies,
                                const std::vector<std::complex<double>>& through, double bitTime,
                                double pulsePeak) {
    const double first = frequencies.front();
    // Data that starts at 0 Hz has no extrapolated band.
    if (first == 0 || !(pulsePeak > 0)) return 0;
    const double atZero = std::fabs(ZeroHertzValue(frequencies, through));
    const double atFirst = std::abs(through.front());
    const double integral = Integrate(0, first, bitTime, [&](double f) {
        // |H| runs on a straight line from its value at 0 Hz to |H| at the first frequency.
        return (atZero + (atFirst - atZero) * f / first) * BitSpectrum(f, bitTime);
    });
    return 2 * integral / pulsePeak;
}

std::size_t LongestResponseSamples(const ImpulseConversion& conversion) {
    const std::size_t samplesPerBit = static_cast<std::size_t>(
        std::max(1.0, std::round(conversion.bitTime / conversion.sampleInterval)));
    // The smaller of longestResponseBits bits and largestImpulseSamples less 16 bits of room. With
    // 32 samples per bit the first term is 65536.
    return std::min(longestResponseBits * samplesPerBit,
                    largestImpulseSamples - 16 * samplesPerBit);
}

void CheckBandCoversLink(const TouchstoneData& data, double bitTime, const std::string& file) {
    const double nyquist = 0.5 / bitTime;
    // With a 100 ps bit the Nyquist frequency is 5 GHz, so data ending below 500 MHz is refused.
    if (data.frequencies.back() >= 0.1 * nyquist) return;
    throw InputError(file, "the data ends at " + Hertz(data.frequencies.back()) +
                               ", below a tenth of the link's Nyquist frequency " + Hertz(nyquist) +
                               " (half the bit rate): it cannot describe this link's channel; "
                               "give data up to at least " +
                               Hertz(nyquist) + " (is the frequency unit right?)");
}

namespace {

void CheckLength(const ImpulseConversion& conversion, const ConvertedImpulse& converted,
                 const std::string& file) {
    const std::size_t longest = LongestResponseSamples(conversion);
    // Refuses only when conversion.samples is 0 and the response reached the longest length read.
    if (conversion.samples != 0 || converted.responseSamples < longest) return;
    const double bits =
        static_cast<double>(longest) * conversion.sampleInterval / conversion.bitTime;
    throw InputError(file, "the response made from the data does not die out within " +
                               Number(0, bits) + " bits (" +
                               Duration(longest, conversion.sampleInterval) +
                               "), the most a channel of this link is read for (its frequencies "
                               "lie " +
                               Hertz(converted.dataStep) +
                               " apart on average): is the frequency unit right, and is this the "
                               "link's channel?");
}

std::string LowBandWarning(const std::vector<double>& f,
                           const std::vector<std::complex<double>>& through, double share) {
    const double atZero = ZeroHertzValue(f, through);
    return "the data starts at " + Hertz(f.front()) +
           ": below it the response is extrapolated (its magnitude on the line through the two "
           "lowest points, " +
           Gain(std::fabs(atZero)) + " at 0 Hz; its phase to " +
           (atZero < 0 ? "an inverted" : "a real") + " value there), and that band carries about " +
           Percent(share) + " of the pulse response's peak; give data from about " +
           Hertz(f.front() * extrapolatedLowBandLimit / 2 / share, 2) + " or lower";
}

std::string WindowWarning(const ImpulseConversion& conversion, const ConvertedImpulse& converted,
                          double windowError, double tailLevel) {
    const double dt = conversion.sampleInterval;
    const std::string span = "the " + Duration(converted.resolvedSamples, dt) +
                             " the data's frequency step of " + Hertz(converted.dataStep) +
                             " resolves";
    // A span-limited response gets this message in place of the energy one.
    if (converted.spanLimited) {
        return "the response has not died out within " + span +
               ": the pulse response is still at " + Percent(tailLevel) +
               " of its peak where the span ends, and what comes later is missing or folded "
               "back onto its start, which makes the eye look better than it is; give data at a "
               "finer frequency step";
    }
    std::string text = Percent(converted.discardedEnergy) +
                       " of the impulse's energy falls outside its causal window (the " +
                       Duration(converted.keptSamples, dt) + " kept of " + span +
                       "); the cursors dropped add up to about " + Percent(windowError) +
                       " of the pulse response's peak: the data is not causal, or its frequency "
                       "step is too coarse for the channel's response (finer steps resolve "
                       "longer ones)";
    // The option is named only when conversion.samples is nonzero.
    if (conversion.samples != 0) text += ", or --impulse-samples is too short";
    return text;
}

}  // namespace

void CheckConverted(const TouchstoneData& data, const std::vector<std::complex<double>>& through,
                    const ImpulseConversion& conversion, const ConvertedImpulse& converted,
                    const std::string& file, ChannelInfo& info) {
    // Runs first, so a response that is too long throws before `info` is filled.
    CheckLength(conversion, converted, file);
    const std::vector<double>& f = data.frequencies;
    const Passivity passivity = WorstPassivity(data);
    info.largestSingularValue = passivity.largestSingularValue;
    info.largestSingularValueFrequency = passivity.frequency;
    // passiveLimit allows 1e-6 above 1 for rounding in the data.
    if (passivity.largestSingularValue > passiveLimit) {
        info.warnings.push_back("not passive: the S matrix has a singular value of " +
                                Number(6, passivity.largestSingularValue) + " (above 1) at " +
                                Hertz(passivity.frequency) + ", so the channel makes energy there");
    }
    const Reciprocity reciprocity = WorstReciprocity(data);
    info.reciprocityDifference = reciprocity.difference;
    info.reciprocityDifferenceFrequency = reciprocity.frequency;
    if (reciprocity.difference > reciprocityLimit) {
        const std::string forward =
            "S" + std::to_string(reciprocity.to) + "," + std::to_string(reciprocity.from);
        const std::string backward =
            "S" + std::to_string(reciprocity.from) + "," + std::to_string(reciprocity.to);
        info.warnings.push_back(
            "not reciprocal: " + forward + " and " + backward + " differ by " +
            Number(3, reciprocity.difference) + " at " + Hertz(reciprocity.frequency) +
            ", where a passive channel's are equal: are the values in the file's order?");
    }

    // One pulse peak serves as the reference for the low-band, band-limit and causal-window
    // figures.
    const double pulsePeak =
        PulsePeak(converted.impulse, conversion.sampleInterval, conversion.bitTime);
    info.extrapolatedLowBandShare =
        ExtrapolatedLowBandShare(f, through, conversion.bitTime, pulsePeak);
    if (info.extrapolatedLowBandShare > extrapolatedLowBandLimit) {
        info.warnings.push_back(LowBandWarning(f, through, info.extrapolatedLowBandShare));
    }
    const double nyquist = 0.5 / conversion.bitTime;
    // This only warns. CheckBandCoversLink has already refused data ending below a tenth of this
    // frequency.
    if (f.back() < nyquist) {
        info.warnings.push_back(
            "the data ends at " + Hertz(f.back()) + ", below the link's Nyquist frequency " +
            Hertz(nyquist) +
            " (half the bit rate): what the channel does above is unknown (the impulse takes "
            "it as nothing); give data up to at least " +
            Hertz(nyquist));
    }

    info.lastThroughMagnitude = std::abs(through.back());
    // The extension continues the band that the conversion kept, so it is fitted at
    // converted.bandLimit rather than at the last data point.
    const LossExtension extension = FitLossExtension(f, through, converted.bandLimit);
    // The coefficients of ln |H| are stored in dB, per sqrt(GHz) for skin and per GHz for
    // dielectric.
    info.bandExtensionSkin = extension.skin * nepersToDecibels;
    info.bandExtensionDielectric = extension.dielectric * nepersToDecibels;
    info.bandLimitErrorEstimate =
        BandLimitErrorEstimate(f, through, conversion, converted, extension);
    if (info.bandLimitErrorEstimate > warnedPulseError) {
        info.warnings.push_back(
            "the data stops at " + Hertz(f.back()) + " while |H| is " +
            Decibels(info.lastThroughMagnitude) +
            ": the band beyond, continued with the loss the data shows at its top (" +
            Decibels(extension.Magnitude(2 * f.back())) + " at " + Hertz(2 * f.back()) +
            "), may change the pulse response by up to about " +
            Percent(info.bandLimitErrorEstimate) +
            " of its peak; give data up to where |H| is far lower");
    }

    // Dropped cursors relative to the pulse peak; 0 when the pulse has no peak.
    info.causalWindowErrorEstimate = pulsePeak > 0 ? converted.droppedCursors / pulsePeak : 0;
    // The warning is given when more than 1e-3 of the energy falls outside the causal window or
    // the span is limited. The tail level is also taken relative to the pulse peak.
    if (converted.discardedEnergy > causalEnergyLimit || converted.spanLimited) {
        info.warnings.push_back(WindowWarning(conversion, converted, info.causalWindowErrorEstimate,
                                              pulsePeak > 0 ? converted.tailPulse / pulsePeak : 0));
    }
}

}  // namespace QuorvelZenthLink
