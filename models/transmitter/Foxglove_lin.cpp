/*
 * Instantiates the shared wiring template for Foxglove_lin with the transmitter's block diagram.
 */
#include "Foxglove_lin.h"

#include "TransmitterWiring.h"

namespace QuorvelZenth {

template class WiredModel<Foxglove_lin, TransmitterWiring>;

}  // namespace QuorvelZenth
