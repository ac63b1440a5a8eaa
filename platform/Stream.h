// A small byte-stream interface (read, write, seek, size) through which images are decoded and
// encoders write, with an implementation over a block of memory. The image layer adapts its file
// streams to it; the encoders and the decoder see nothing but this interface.
#pragma once

#include "CodecStream.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

// The stream interface of the imaging calls is the codecs' own: encoders write to it directly.
class IStream : public TCodecStream {};

// A stream over a byte array: reading starts at position 0; writing past the end grows it. The
// array is shared with the caller (no copy) until one of them changes it.
class TByteArrayStream final : public IStream {
public:
    TByteArrayStream() = default;
    explicit TByteArrayStream(QByteArray bytes) : FBytes(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TStreamOrigin origin) override;
    int64_t Size() override { return FBytes.size(); }

    // The whole contents, shared without a copy.
    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
    int64_t FPosition = 0;
};

// The stream over a memory block that decoding reads from (the block is shared, not copied).
std::shared_ptr<IStream> CreateStreamOnMemory(const QByteArray& block);
