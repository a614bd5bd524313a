/*
 * Each Impulse or Wave call copies the caller's impulse into a one-column matrix and opens its own
 * ModelSession on the library. It then runs Init, and for Wave also GetWave, throwing
 * std::runtime_error naming the library when either does not return 1. The session is local, so it
 * ends whether the call returns or throws, and no state carries from one call to the next.
 */
#include "ModelProbe.h"

#include <cmath>
#include <stdexcept>

#include "ModelSession.h"

namespace QuorvelZenthDatasheet {

using QuorvelZenthHost::ModelSession;
using QuorvelZenthSignal::ImpulseMatrix;

ModelProbe::ModelProbe(const std::string& libraryPath, double sampleInterval, double bitTime)
    : library(libraryPath), dt(sampleInterval), bit(bitTime) {}

std::size_t ModelProbe::samplesPerBit() const {
    // Rounded to the nearest whole number: a 100 ps bit at 3.125 ps gives 32.
    return static_cast<std::size_t>(std::lround(bit / dt));
}

ImpulseMatrix ModelProbe::Column(const std::vector<double>& impulse) const {
    ImpulseMatrix matrix;
    matrix.rows = impulse.size();
    matrix.columns = 1;
    // The caller's impulse is copied, so Init can change `values` in place without touching it.
    matrix.values = impulse;
    return matrix;
}

std::vector<double> ModelProbe::Impulse(const std::vector<double>& impulse,
                                        const std::string& parameters) {
    ImpulseMatrix matrix = Column(impulse);
    ModelSession session(library);
    if (session.Init(matrix, dt, bit, parameters) != 1) {
        throw std::runtime_error(library.path() + ": AMI_Init refused " + parameters + ": " +
                                 session.message());
    }
    // With a single column, `values` as Init left it is the first column.
    return matrix.values;
}

std::vector<double> ModelProbe::Wave(const std::vector<double>& impulse, std::vector<double> wave,
                                     const std::string& parameters) {
    // Checked before any session, so a library without GetWave never has Init run.
    if (!library.hasGetWave()) throw std::runtime_error(library.path() + " has no AMI_GetWave");
    ImpulseMatrix matrix = Column(impulse);
    ModelSession session(library);
    if (session.Init(matrix, dt, bit, parameters) != 1) {
        throw std::runtime_error(library.path() + ": AMI_Init refused " + parameters + ": " +
                                 session.message());
    }
    // `wave` is the by-value copy, filled in place by GetWave and returned.
    if (session.GetWave(wave, 1024) != 1) {
        throw std::runtime_error(library.path() + ": AMI_GetWave failed with " + parameters);
    }
    return wave;
}

}  // namespace QuorvelZenthDatasheet
