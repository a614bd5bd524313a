// Defines a pass-through library's two exported entry points on top of its
// frame; a library expands it once with its model class.
#pragma once

#include "AmiApi.h"
#include "PassThroughFrame.h"

#define QZ_DEFINE_PASS_THROUGH_ENTRY_POINTS(Model)                                          \
    extern "C" AMI_EXPORT long AMI_CALL AMI_Init(double* impulseMatrix, long rowSize, long, \
                                                 double, double, char*, char**,             \
                                                 void** memoryHandle, char** message) {     \
        return QuorvelZenth::PassThroughInit<Model>(impulseMatrix, rowSize, memoryHandle,   \
                                                    message);                               \
    }                                                                                       \
    extern "C" AMI_EXPORT long AMI_CALL AMI_Close(void* memoryHandle) {                     \
        return QuorvelZenth::PassThroughClose<Model>(memoryHandle);                         \
    }
