// The debug log of AMI_Init, a plain text file in the working directory.
//
// Several instances of a model may start at once in one directory, and the
// name may already be taken by anything: a log of an earlier call, a link, a
// FIFO. The log is therefore written to a file of its own, created beside the
// name (never opened through a link, never a FIFO), and renamed over the name
// when it is complete. Whatever stands under the name is thus always one
// call's whole log. Nothing is locked, and a log that cannot be created,
// written or renamed is dropped without a word: the model runs on.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace QuorvelZenth {

class DebugLog {
public:
    explicit DebugLog(const char* fileName);
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;
    // Publishes the log if Publish was not called.
    ~DebugLog();

    // Discards everything when the log could not be created.
    std::ostream& stream() { return out; }

    // Completes the file and renames it over the log's name; a log that
    // could not be written in full is removed instead.
    void Publish() noexcept;

private:
    class FileBuffer;

    std::string name;
    std::string privateName;
    std::unique_ptr<FileBuffer> buffer;
    std::ostream out;
};

}  // namespace QuorvelZenth
