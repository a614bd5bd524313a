/*
 * Holds Larkspur's single instantiation of the wired lifecycle, which Larkspur.h declares extern.
 */
#include "Larkspur.h"

#include "ReceiverWiring.h"

namespace QuorvelZenth {

template class WiredModel<Larkspur, ReceiverWiring>;

}  // namespace QuorvelZenth
