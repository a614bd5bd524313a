// Model libraries for the tests only, each broken in one way a library from
// outside may be: built from this one source, one library per fault, the
// fault chosen by a compile definition (tests/link/CMakeLists.txt). Each
// passes the impulse and the waveform through unchanged and names itself
// `Faulty` with one parameter, Level, like our models. Its fault strikes on
// a real call only, never on the call with an empty parameter string by
// which a simulator or zenth-link asks a library what it is:
//   QZ_FAULT_NAN_IMPULSE     AMI_Init returns 1 with NaN at row 5 of column 0
//   QZ_FAULT_INFINITE_WAVE   AMI_GetWave returns 1 with infinity at sample 3 of
//                            every block
//   QZ_FAULT_EXIT            AMI_Init calls exit(0)
//   QZ_FAULT_VANISH          AMI_Init calls _exit(0), with no exit handlers
//   QZ_FAULT_LATIN1_MESSAGE  AMI_Init says "Débit réglé." in Latin-1
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "AmiApi.h"

namespace {

struct Instance {
    std::string message;
};

}  // namespace

extern "C" {

AMI_EXPORT long AMI_CALL AMI_Init(double* impulseMatrix, long rowSize, long, double, double,
                                  char* parametersIn, char**, void** memoryHandle, char** message) {
    Instance* instance = new Instance();
    const bool real = parametersIn != nullptr && parametersIn[0] != '\0';
    instance->message =
        "The IBIS-AMI model, Faulty, is unable to initialize the parameter Level from the "
        "AMI_Init arguments.  The model will use the default setting. ";
#if defined(QZ_FAULT_NAN_IMPULSE)
    if (real && rowSize > 5) impulseMatrix[5] = std::numeric_limits<double>::quiet_NaN();
#elif defined(QZ_FAULT_EXIT)
    if (real) std::exit(0);
#elif defined(QZ_FAULT_VANISH)
    if (real) _exit(0);
#elif defined(QZ_FAULT_LATIN1_MESSAGE)
    if (real) instance->message += "D\351bit r\351gl\351. ";
#endif
    (void)real;
    (void)impulseMatrix;
    (void)rowSize;
    *memoryHandle = instance;
    *message = instance->message.data();
    return 1;
}

AMI_EXPORT long AMI_CALL AMI_GetWave(double* wave, long waveSize, double*, char**, void*) {
#if defined(QZ_FAULT_INFINITE_WAVE)
    if (waveSize > 3) wave[3] = std::numeric_limits<double>::infinity();
#endif
    (void)wave;
    (void)waveSize;
    return 1;
}

AMI_EXPORT long AMI_CALL AMI_Close(void* memory) {
    delete static_cast<Instance*>(memory);
    return 1;
}
}
