/*
 * Holds Foxglove's single instantiation of the wired lifecycle with the transmitter wiring.
 */
#include "Foxglove.h"

#include "TransmitterWiring.h"

namespace QuorvelZenth {

template class WiredModel<Foxglove, TransmitterWiring>;

}  // namespace QuorvelZenth
