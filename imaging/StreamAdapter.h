// Presents a platform file stream as the byte-stream interface that decoding and the encoders
// use. The adapter borrows the stream; it never closes or frees it.
#pragma once

#include "FileStreamW.h"
#include "Stream.h"

#include <QByteArray>

class TStreamAdapter final : public IStream {
public:
    explicit TStreamAdapter(THandleStream& stream) : FStream(stream) {}

    int64_t Read(void* buffer, int64_t count) override { return FStream.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TStreamOrigin origin) override;
    int64_t Size() override { return FStream.GetSize(); }

private:
    THandleStream& FStream;
};

// Reads the stream from its position to its end into `bytes`; false (and `bytes` untouched) for a
// stream of unknown size or one larger than the largest encoded file worth reading. A stream that
// ends early gives what it had.
bool ReadToEnd(IStream& stream, QByteArray& bytes);
