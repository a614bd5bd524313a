/*
 * Models a board trace's per-metre propagation constant as a root-frequency skin term plus a Debye
 * dielectric term, and derives transfer and loss for a given length from it. The constructor fits
 * the two Debye constants so the permittivity at 1 GHz matches the material's real part and loss
 * tangent. WithLoss sizes a line by dividing the wanted loss by a one-metre line's loss, since
 * loss is linear in length.
 */
#include "BoardLine.h"

#include <cmath>
#include <stdexcept>

namespace QuorvelZenthSignal {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double lightSpeed = 299792458.0;  // m/s
constexpr double decibelsPerNeper = 8.68588963806503655;
constexpr double referenceFrequency = 1e9;

// log10((w2 + j w) / (w1 + j w)) / (m2 - m1): the frequency dependence of
// the wideband Debye permittivity.
std::complex<double> DebyeShape(double frequency) {
    // The decades are of angular frequency, so Hz is converted to rad/s first.
    const double w = 2 * pi * frequency;
    const std::complex<double> high(std::pow(10.0, BoardLine::kHighestDecade), w);
    const std::complex<double> low(std::pow(10.0, BoardLine::kLowestDecade), w);
    // At w far below 10^4 the ratio tends to 10^12 / 10^4 = 10^8, so the shape is 8 / 8 = 1; far
    // above 10^12 it tends to 1 and the shape to 0.
    return std::log(high / low) / std::log(10.0) /
           (BoardLine::kHighestDecade - BoardLine::kLowestDecade);
}

}  // namespace

BoardLine::BoardLine(const Material& material, double length)
    : skin(material.skinLossAt1GHz), metres(length) {
    // eps(1 GHz) = permittivity (1 - j lossTangent) fixes both constants.
    const std::complex<double> shape = DebyeShape(referenceFrequency);
    // At 1 GHz the shape's imaginary part is negative, so this positive relaxation gives Im(eps) =
    // -permittivity x lossTangent.
    relaxation = -material.permittivity * material.lossTangent / shape.imag();
    permittivityAtInfinity = material.permittivity - relaxation * shape.real();
}

BoardLine BoardLine::WithLoss(double decibels, double frequency, const Material& material) {
    // The negated comparisons also reject NaN, not only zero and negatives.
    if (!(decibels > 0) || !(frequency > 0)) {
        throw std::invalid_argument("a line needs a positive loss at a positive frequency");
    }
    const BoardLine metre(material, 1.0);
    // For example, 20 dB wanted at 10 dB per metre gives a 2 m line.
    return BoardLine(material, decibels / metre.LossDb(frequency));
}

std::complex<double> BoardLine::Propagation(double frequency) const {
    const std::complex<double> j(0, 1);
    const double root = std::sqrt(frequency / referenceFrequency);
    // The factor (1 + j) gives the skin effect equal attenuation and phase.
    const std::complex<double> conductors = skin * root * std::complex<double>(1, 1);
    const std::complex<double> permittivity =
        permittivityAtInfinity + relaxation * DebyeShape(frequency);
    const std::complex<double> dielectric =
        j * (2 * pi * frequency / lightSpeed) * std::sqrt(permittivity);
    return conductors + dielectric;
}

std::complex<double> BoardLine::Transfer(double frequency) const {
    // At 0 Hz both terms of Propagation are 0, so this is exp(0) = 1.
    return std::exp(-Propagation(frequency) * metres);
}

double BoardLine::LossDb(double frequency) const {
    return decibelsPerNeper * Propagation(frequency).real() * metres;
}

}  // namespace QuorvelZenthSignal
