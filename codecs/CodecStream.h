// The byte stream the encoders write to: read, write, seek and size. The TIFF writer seeks back and
// reads what it wrote; the others only write. Whoever calls an encoder adapts its own stream to it;
// the engine brings one over a byte array, for its own tests and for callers that keep the encoded
// bytes in memory.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <utility>

enum class TStreamOrigin { Begin, Current, End };

class TCodecStream {
public:
    virtual ~TCodecStream() = default;
    // Reads up to `count` bytes; returns how many were read (0 at the end, -1 on an error).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes `count` bytes; returns how many were written (fewer, or -1, on an error).
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position, or -1 when the move is refused.
    virtual int64_t Seek(int64_t offset, TStreamOrigin origin) = 0;
    // The size in bytes, or -1 when it cannot be had.
    virtual int64_t Size() = 0;

    // Writes all of `count` bytes; false when the stream took fewer.
    bool WriteAll(const void* buffer, int64_t count) { return Write(buffer, count) == count; }
};

// A stream over a byte array: reading starts at position 0; writing past the end grows it. The
// array is shared with the caller (no copy) until one of them changes it.
class TByteArrayStream final : public TCodecStream {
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
