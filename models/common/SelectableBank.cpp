/*
 * Hands branch filters their own new[] copies of a response row and its stamps, and frees them.
 * ReleaseTableCopies deletes both arrays and nulls the pointers, so releasing twice deletes
 * nothing further.
 */
#include "SelectableBank.h"

#include <algorithm>

namespace QuorvelZenth {

void ReleaseTableCopies(TimeResponseFIR& filter) {
    delete[] filter.Response;
    filter.Response = nullptr;
    delete[] filter.ResponseTimeStamps;
    filter.ResponseTimeStamps = nullptr;
}

void ConfigureBranch(TimeResponseFIR& filter, const double* response, const double* timeStamps,
                     int count, double sampleRate) {
    // Drops copies from an earlier configuration so they are not leaked.
    ReleaseTableCopies(filter);

    filter.ResponseType = TimeResponseFIR::ImpulseResponse;
    filter.TapRule = TimeResponseFIR::CellAreaTaps;
    filter.Response = new double[count];
    std::copy(response, response + count, filter.Response);
    filter.ResponseCount = count;
    // The stamps get their own array because the filter shifts them in place, which would
    // otherwise change the shared table.
    filter.ResponseTimeStamps = new double[count];
    std::copy(timeStamps, timeStamps + count, filter.ResponseTimeStamps);
    filter.TimeStampCount = count;
    filter.SampleRate = sampleRate;
}

}  // namespace QuorvelZenth
