// Entry points of one pass-through library. QZ_PASS_THROUGH_MODEL names the
// model class the library is built for.
#include "PassThroughEntryPoints.h"
#include "PassThroughModel.h"

QZ_DEFINE_PASS_THROUGH_ENTRY_POINTS(QuorvelZenth::QZ_PASS_THROUGH_MODEL)
