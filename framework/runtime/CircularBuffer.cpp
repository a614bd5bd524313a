/*
 * Emits the double and int instantiations that the header declares extern.
 */
#include "CircularBuffer.h"

namespace QuorvelZenth {

template class CircularBuffer<double>;
template class CircularBuffer<int>;

}  // namespace QuorvelZenth
