// The stream over a byte array.
#include "CodecStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

int64_t TByteArrayStream::Read(void* buffer, int64_t count) {
    if (count < 0)
        return -1;
    // Seek may leave the position past the end; the difference is then negative and counts as
    // nothing to read.
    const int64_t available = std::max<int64_t>(0, FBytes.size() - FPosition);
    const int64_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(buffer, FBytes.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TByteArrayStream::Write(const void* buffer, int64_t count) {
    if (count < 0)
        return -1;
    if (count == 0)
        return 0;
    const int64_t end = FPosition + count;
    // Doubling happens only when the capacity is below end, so this limit also keeps capacity * 2
    // from overflowing.
    if (end > std::numeric_limits<qsizetype>::max() / 2)
        return -1;
    if (end > FBytes.size()) {
        // Grow geometrically so that many small writes stay linear in total.
        if (end > FBytes.capacity())
            FBytes.reserve(std::max<qsizetype>(end, FBytes.capacity() * 2));
        // resize leaves the new bytes unset, so a gap left by seeking past the end is zeroed: with
        // 10 bytes and position 15, writing 4 clears bytes 10 to 14 and gives size 19.
        const qsizetype old = FBytes.size();
        FBytes.resize(end);
        if (FPosition > old)
            std::memset(FBytes.data() + old, 0, static_cast<size_t>(FPosition - old));
    }
    std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TByteArrayStream::Seek(int64_t offset, TStreamOrigin origin) {
    int64_t base = 0;
    switch (origin) {
    case TStreamOrigin::Begin:
        base = 0;
        break;
    case TStreamOrigin::Current:
        base = FPosition;
        break;
    case TStreamOrigin::End:
        base = FBytes.size();
        break;
    }
    // A target past the end is accepted without growing the array; a refused move leaves the
    // position as it was.
    const int64_t target = base + offset;
    if (target < 0)
        return -1;
    FPosition = target;
    return FPosition;
}
