// Linear mode of AMI_Init: every impulse column runs through a fresh cycle
// of the linear sub-model and is then scaled by the output limiter's
// compression at the peak of a one-bit pulse, so a statistical simulator
// sees the equalisation and the limiter's effect on the pulse peak.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "AmiModelInstance.h"
#include "Engine.h"
#include "ModelDescription.h"
#include "ModelRun.h"
#include "Notices.h"
#include "PulseShaping.h"

namespace QuorvelZenth {

// With the block engine, the sub-model's selected path and the pulse
// arithmetic run in blocks.
template <typename Description>
void ShapeImpulseMatrix(AmiModelInstance<Description>& instance, double* matrix, long rows,
                        long aggressors, double sampleInterval, std::ostream& log, Engine engine) {
    auto& lti = instance.lti;
    Description::HandOver(instance.model, lti);
    log << "Passed parameters to LTI model.\n";
    if (aggressors < 0) return;
    if (rows < 0 || (matrix == nullptr && rows > 0)) {
        instance.message += std::string("The IBIS-AMI model, ") + Description::modelName +
                            ", cannot shape the impulse response: " +
                            (rows < 0 ? "the row size " + std::to_string(rows) + " is negative. "
                                      : std::string("the impulse matrix is NULL. "));
        return;
    }

    const auto rowCount = static_cast<std::size_t>(rows);
    // Columns without rows are all alike and hold nothing to change: the
    // first stands for them all, so the work and the log stay bounded by the
    // size of the matrix whatever the aggressor count.
    const long lastColumn = rows == 0 ? 0 : aggressors;
    bool ok = true;
    for (long c = 0; ok && c <= lastColumn; ++c) {
        double* column = matrix + static_cast<std::size_t>(c) * rowCount;
        ok = RunColumn(lti, Description::subModelName, column, rowCount, engine, instance.message,
                       [&](bool ran) {
                           log << (ran ? "Basic impulse response computation done.\n"
                                       : "Error while computing basic impulse response. \n")
                               << "printed below modified impulse response.\n";
                           WriteValues(log, column, rowCount, engine);
                           if (ran) {
                               ScaleByPulseCompression(log, column, rowCount,
                                                       instance.samplesPerBit, sampleInterval,
                                                       Description::ShapingCurve(lti), engine);
                           }
                       });
    }
}

}  // namespace QuorvelZenth
