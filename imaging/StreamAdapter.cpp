#include "StreamAdapter.h"

int64_t TStreamAdapter::Write(const void* buffer, int64_t count) {
    // A file may take a large block in parts.
    const auto* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = FStream.Write(bytes + done, count - done);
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
