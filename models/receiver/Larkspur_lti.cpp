/*
 * Holds Larkspur_lti's single instantiation of the wired lifecycle, which Larkspur_lti.h declares
 * extern.
 */
#include "Larkspur_lti.h"

#include "ReceiverWiring.h"

namespace QuorvelZenth {

template class WiredModel<Larkspur_lti, ReceiverWiring>;

}  // namespace QuorvelZenth
