/*
 * Converts each frequency's S-parameter block in place to a new reference resistance, solving one
 * linear system per frequency with a fully pivoted LU factorisation rather than forming an
 * inverse. data.referenceOhms changes only after every block succeeds; a throw at one frequency
 * leaves the blocks before it already converted.
 */
#include "ReferenceImpedance.h"

#include <Eigen/Dense>
#include <cmath>
#include <sstream>

#include "InputError.h"

namespace QuorvelZenthLink {

void Renormalise(TouchstoneData& data, double ohms, const std::string& file) {
    using Matrix = Eigen::MatrixXcd;
    // r is 0 when the resistances match, so 50 to 50 leaves every block as it was; 50 to 75 gives
    // r = 25 / 125 = 0.2.
    const double r = (ohms - data.referenceOhms) / (ohms + data.referenceOhms);
    const Eigen::Index n = static_cast<Eigen::Index>(data.ports);
    const Matrix identity = Matrix::Identity(n, n);
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        // Row after row in the file's order, so map the block row-major.
        Eigen::Map<
            Eigen::Matrix<std::complex<double>, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>
            s(data.values.data() + k * data.ports * data.ports, n, n);
        const Eigen::FullPivLU<Matrix> lu(identity - r * Matrix(s));
        Matrix renormalised;
        if (lu.isInvertible()) renormalised = lu.solve(Matrix(s) - r * identity);
        // A result holding infinities or NaNs is refused the same way as a singular system.
        if (!lu.isInvertible() || !renormalised.allFinite()) {
            std::ostringstream text;
            text << "cannot renormalise from " << data.referenceOhms << " to " << ohms << " ohm at "
                 << data.frequencies[k] << " Hz: the network has no impedance "
                 << "matrix there";
            throw InputError(file, text.str());
        }
        s = renormalised;
    }
    data.referenceOhms = ohms;
}

}  // namespace QuorvelZenthLink
