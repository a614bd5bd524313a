#pragma once

#include <vector>

namespace QuorvelZenthLink {

// The received value at one sampling phase, y = a0 c0 + sum over k of
// ak ck + n, with independent equally likely bits ak = +-1/2 and Gaussian
// noise n of rms `noiseRms`. The intersymbol part is kept on a voltage grid
// of `step`: each cursor moves it by +-|ck|/2 rounded to the nearest grid
// point (one two-point convolution per cursor, the smallest first, so that
// the grid grows late). What the rounding moved adds up to slack(): in
// every pattern the true intersymbol value lies within +-slack() of its
// grid value. With noise, the distribution is gathered onto a grid of
// about noiseRms / 128 (the move adds to slack()) and convolved with the
// Gaussian exactly, bin by bin, from tail sums.
//
// From that, bounds on A(v) = P(y < v | a0 = +1/2), the chance that a 1 is
// read below a threshold v; by symmetry P(y > v | a0 = -1/2) = A(-v). Small
// values are sums of small terms, so the tails keep their precision.
class PhaseDistribution {
public:
    PhaseDistribution(double main, std::vector<double> others, double step, double noiseRms);

    double OneBelowAtMost(double v) const;   // >= A(v)
    double OneBelowAtLeast(double v) const;  // <= A(v)
    // Bounds of the error ratio BER(v) = (A(v) + A(-v)) / 2 that hold for
    // every threshold v in [from, to].
    double BerAtMost(double from, double to) const {
        return 0.5 * (OneBelowAtMost(to) + OneBelowAtMost(-from));
    }
    double BerAtLeast(double from, double to) const {
        return 0.5 * (OneBelowAtLeast(from) + OneBelowAtLeast(-to));
    }

    double step() const { return gridStep; }          // V: the threshold grid
    double cursorStep() const { return cursorGrid; }  // V: the grid the cursors were rounded to
    double slack() const { return roundingSlack; }    // V
    double main() const { return mainCursor; }
    // V: beyond +-reach() every threshold errs for one of the two bits.
    double reach() const { return span; }

private:
    double Cumulative(long index) const;  // P(grid index <= index)
    struct Table {
        long first = 0;  // threshold index of values[0]
        std::vector<double> values;
        double outside = 0;  // added to every value, and the value below `first`
    };
    static double Lookup(const Table& table, long t);

    double mainCursor;
    double sigma;
    double cursorGrid;
    double gridStep;
    double roundingSlack = 0;
    double span = 0;
    // The grid indices the intersymbol part takes, and P(index <= each).
    std::vector<long> positions;
    std::vector<double> cumulative;
    // With noise: A's bounds at thresholds t * step.
    Table upper, lower;
};

}  // namespace QuorvelZenthLink
