// A library that publishes a framework name with code of its own, as a
// model library of another framework version would: TimeResponseFIR::Setup
// that refuses every filter. Loaded into the global scope before a model
// library, it must not change what the model computes.
//
// The name is given in its decorated form, so the library needs none of the
// framework to carry it.
extern "C" {

__attribute__((visibility("default"))) bool DecoyTimeResponseFirSetup(void*) __asm__(
    "_ZN12QuorvelZenth15TimeResponseFIR5SetupEv");

bool DecoyTimeResponseFirSetup(void*) { return false; }
}
