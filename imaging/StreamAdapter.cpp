/*
 * Moves whole blocks between streams and memory: writes repeat until the platform stream has taken
 * everything or stops, and reads gather the rest of a stream into one array sized beforehand.
 */
#include "StreamAdapter.h"

#include "Limits.h"

int64_t TStreamAdapter::Write(const void* buffer, int64_t count) {
    // A file may take a large block in parts.
    const auto* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = FStream.Write(bytes + done, count - done);
        // A stop after some progress reports the bytes taken, so 100 asked and 60 taken gives 60;
        // a stop at the first attempt passes on the stream's own result.
        if (n <= 0)
            return done > 0 ? done : n;
        done += n;
    }
    return done;
}

int64_t TStreamAdapter::Seek(int64_t offset, TStreamOrigin origin) {
    switch (origin) {
    case TStreamOrigin::Begin:
        return FStream.Seek(offset, TSeekOrigin::Beginning);
    case TStreamOrigin::Current:
        return FStream.Seek(offset, TSeekOrigin::Current);
    case TStreamOrigin::End:
        return FStream.Seek(offset, TSeekOrigin::End);
    }
    return -1;
}

bool ReadToEnd(IStream& stream, QByteArray& bytes) {
    const int64_t size = stream.Size();
    const int64_t position = stream.Seek(0, TStreamOrigin::Current);
    if (size < 0 || position < 0 || size - position > MaxDecodeBytes)
        return false;
    QByteArray block(qsizetype(size - position), Qt::Uninitialized);
    int64_t got = 0;
    while (got < block.size()) {
        const int64_t n = stream.Read(block.data() + got, block.size() - got);
        if (n <= 0)
            break;
        got += n;
    }
    // The block starts uninitialized, so the tail that no read filled must be cut off.
    block.truncate(qsizetype(got));
    bytes = std::move(block);
    return true;
}
