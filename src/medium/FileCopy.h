#pragma once
// The one copy of a file's bytes in the medium writer: from one open file
// to another, in pieces (the kernel's copy where the file systems allow,
// else read and write), the stop asked before each piece and each piece
// counted as it is done.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Failure.h"
#include "platform/StopToken.h"

namespace qv::medium {

struct CopyResult {
    enum class End { Done, Stopped, Shorter, Failed };
    End end = End::Done;
    Failure failure;  // with Failed
};

// Copies bytes from the current offset of from to that of to.
CopyResult copyBytes(int from, int to, uint64_t bytes, size_t piece, const StopToken& stop,
                     const std::function<void(uint64_t)>& copied = {});

}  // namespace qv::medium
