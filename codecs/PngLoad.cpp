// The PNG loader, for the layouts photographs use: 8-bit RGB, RGBA and grey, not interlaced.
// It inflates straight into the picture's own memory (libdeflate when the compressed bytes are in
// one piece or can be joined inside the picture, else zlib chunk by chunk) and undoes the row
// filters one row at a time (PngRows.cpp), so a photo costs one picture of memory, not a picture
// plus its raw rows. Anything it is not sure about is declined and left to the general reader.
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"
#include "PngRows.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using std::size_t;
using std::uint32_t;
using std::uint8_t;

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The general reader refuses chunks other than the image data longer than this (and pictures wider
// or taller than PngReaderMaxSide); such files are its business.
constexpr uint32_t MaxOtherChunk = 8000000;
constexpr int MaxChunks = 1000; // other than image data

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, TDecompressorFree> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

struct TSpan {
    const uint8_t* Data;
    size_t Size;
};

// Inflates the image data chunk by chunk with zlib, for data split over many chunks that would
// otherwise need a joined copy of its own. True when the stream gives exactly `size` bytes, ends
// with the last chunk and its checksum holds.
bool InflateChunks(const std::vector<TSpan>& data, uint8_t* out, size_t size) {
    struct TStream {
        z_stream Z{};
        bool Open = false;
        ~TStream() {
            if (Open)
                inflateEnd(&Z);
        }
    } s;
    if (inflateInit(&s.Z) != Z_OK)
        return false;
    s.Open = true;
    uint8_t spare = 0; // catches output beyond `size`
    size_t written = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        s.Z.next_in = const_cast<Bytef*>(data[i].Data);
        s.Z.avail_in = uInt(data[i].Size);
        while (s.Z.avail_in > 0) {
            const bool full = written == size;
            const size_t room = full ? 1 : std::min<size_t>(size - written, 1u << 30);
            s.Z.next_out = full ? &spare : out + written;
            s.Z.avail_out = uInt(room);
            const int result = inflate(&s.Z, Z_NO_FLUSH);
            const size_t produced = room - s.Z.avail_out;
            if (full && produced)
                return false; // more than the picture holds
            written += produced;
            if (result == Z_STREAM_END)
                // The stream must end with the data: no bytes, no chunks after it.
                return s.Z.avail_in == 0 && i + 1 == data.size() && written == size;
            if (result != Z_OK)
                return false;
        }
    }
    return false; // the stream never ended
}

// The picture of a PNG of the layouts above; false, with `image` untouched, for anything else.
bool Decode(const QByteArray& bytes, QImage& image) {
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (size < 8 + 25 || std::memcmp(file, Signature, 8) != 0)
        return false;

    // The header: first, 13 bytes, intact.
    const uint8_t* ihdr = file + 8;
    if (Be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0 ||
        libdeflate_crc32(0, ihdr + 4, 4 + 13) != Be32(ihdr + 8 + 13))
        return false;
    const uint32_t width = Be32(ihdr + 8), height = Be32(ihdr + 12);
    const uint8_t depth = ihdr[16], colourType = ihdr[17];
    if (width > PngReaderMaxSide || height > PngReaderMaxSide || !WithinPixelLimit(width, height))
        return false;
    // Compression, filter method and interlace must all be 0.
    if (depth != 8 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return false;
    int channels = 0;
    switch (colourType) {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return false;
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    const size_t rawSize = size_t(height) * (rowBytes + 1);
    // The longest image data chunk the general reader takes (the picture's size plus the most
    // deflate can add).
    const size_t rowFactor = std::min<size_t>(rowBytes + 1, 32566);
    const size_t longestData = std::max<size_t>(
        MaxOtherChunk, std::min<size_t>(rawSize + 6 + 5 * (rawSize / rowFactor + 1), 0x7FFFFFFFu));

    // The chunks: image data contiguous and intact, no palette, transparency or orientation,
    // no unknown critical chunk, the end chunk last in the file.
    std::vector<TSpan> data;
    size_t compressed = 0;
    bool dataEnded = false, ended = false;
    int chunks = 0;
    for (size_t at = 8 + 25; !ended;) {
        if (size - at < 12)
            return false;
        const uint8_t* chunk = file + at;
        const uint32_t length = Be32(chunk);
        const uint8_t* type = chunk + 4;
        if (length > 0x7FFFFFFFu || size - at - 12 < length)
            return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        const bool critical = !(type[0] & 0x20);
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (isData) {
            if (dataEnded || length > longestData)
                return false;
            if (libdeflate_crc32(0, type, 4 + size_t(length)) != Be32(chunk + 8 + length))
                return false;
            data.push_back({chunk + 8, length});
            compressed += length;
        } else {
            if (!data.empty())
                dataEnded = true;
            if (++chunks > MaxChunks)
                return false;
            if (length > MaxOtherChunk)
                return false;
            if (std::memcmp(type, "IEND", 4) == 0) {
                if (length != 0 || data.empty() ||
                    libdeflate_crc32(0, type, 4) != Be32(chunk + 8) || at + 12 != size)
                    return false;
                ended = true;
            } else if (critical || std::memcmp(type, "tRNS", 4) == 0 ||
                       std::memcmp(type, "eXIf", 4) == 0 || std::memcmp(type, "exIf", 4) == 0) {
                return false; // palette, a second header, anything unknown; see above
            }
        }
        at += 12 + size_t(length);
    }
    if (compressed < 2)
        return false;

    // A stream that says its window is smaller than 32 KiB must not reach further back than that;
    // libdeflate does not check it, so such streams are left to the general reader unless the
    // whole output fits in the window.
    const auto first =
        std::find_if(data.begin(), data.end(), [](const TSpan& d) { return d.Size > 0; });
    const unsigned windowBits = (first->Data[0] >> 4) + 8;
    if (windowBits < 15 && rawSize > (size_t(1) << windowBits))
        return false;

    // RGB and grey inflate into the tail of the picture (their raw rows are smaller than the
    // picture rows). RGBA needs one byte a row more than the picture has: its picture is made in a
    // block that much larger, the raw rows from its start, so that no second buffer of the
    // picture's size is needed (picture row y ends before raw row y + 1 begins, PngRowsToPicture).
    const QSize pictureSize{int(width), int(height)};
    QImage picture;
    std::size_t blockBytes = 0;
    if (channels == 4) {
        // Memory that cannot be had raises std::bad_alloc: the read fails as out of memory.
        TZeroedMemory block(std::max(rawSize, size_t(height) * width * 4));
        blockBytes = block.Size();
        picture = PixelImageOver(std::move(block), pictureSize, QImage::Format_ARGB32,
                                 std::int64_t(width) * 4);
    } else {
        picture = NewPixelImage(pictureSize, QImage::Format_RGB32);
    }
    if (picture.isNull() || size_t(picture.bytesPerLine()) != size_t(width) * 4)
        return false;
    uint8_t* const bits = picture.bits();
    const size_t pictureBytes = size_t(picture.sizeInBytes());
    const size_t room = std::max(blockBytes, pictureBytes);
    if (rawSize > room)
        return false;
    const size_t rawAt = room - rawSize;
    uint8_t* const raw = bits + rawAt;
    if (data.size() > 1 && compressed > rawAt) {
        // No room to join the chunks in front of the raw rows: inflate them one by one.
        if (!InflateChunks(data, raw, rawSize))
            return false;
    } else {
        // The compressed bytes in one run: the chunk itself when there is one, else joined at
        // the head of the picture, in front of the raw rows (the rows written later overwrite
        // them).
        const uint8_t* in = data.front().Data;
        if (data.size() > 1) {
            size_t put = 0;
            for (const TSpan& s : data) {
                std::memcpy(bits + put, s.Data, s.Size);
                put += s.Size;
            }
            in = bits;
        }
        libdeflate_decompressor* inflater = ThreadDecompressor();
        size_t consumed = 0;
        // Without an output count libdeflate insists on exactly rawSize bytes.
        if (!inflater ||
            libdeflate_zlib_decompress_ex(inflater, in, compressed, raw, rawSize, &consumed,
                                          nullptr) != LIBDEFLATE_SUCCESS ||
            consumed != compressed)
            return false;
    }

    if (!PngRowsToPicture(raw, rowBytes, channels, picture))
        return false;
    image = std::move(picture);
    return true;
}

} // namespace

TLoadResult PngLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image) {
    // A picture to be turned is left to the general reader, which turns it.
    if (request.Orientation != QImageIOHandler::TransformationNone)
        return TLoadResult::NotMine;
    if (!Decode(bytes, image))
        return TLoadResult::NotMine;
    if (request.Tags)
        request.Tags->IccProfile = PngIccProfile(bytes);
    return TLoadResult::Loaded;
}

QByteArray PngIccProfile(const QByteArray& bytes) {
    // Profiles larger than this are not taken (the largest real ones are a few megabytes).
    constexpr size_t MaxProfile = 32u << 20;
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (size < 8 || std::memcmp(file, Signature, 8) != 0)
        return {};
    // The chunk comes before the image data; only the chunk headers on the way are looked at.
    for (size_t at = 8; size - at >= 12;) {
        const uint8_t* chunk = file + at;
        const uint32_t length = Be32(chunk);
        if (length > 0x7FFFFFFFu || size - at - 12 < length)
            return {};
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return {};
        if (std::memcmp(chunk + 4, "iCCP", 4) != 0) {
            at += 12 + size_t(length);
            continue;
        }
        if (libdeflate_crc32(0, chunk + 4, 4 + size_t(length)) != Be32(chunk + 8 + length))
            return {};
        // A name of 1 to 79 bytes, its terminating zero, compression method 0, then zlib data.
        const uint8_t* body = chunk + 8;
        const auto* zero = static_cast<const uint8_t*>(std::memchr(body, 0, length));
        if (!zero || zero == body || zero - body > 79 || size_t(zero - body) + 2 > length ||
            zero[1] != 0)
            return {};
        const uint8_t* packed = zero + 2;
        const size_t packedSize = length - size_t(packed - body);
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return {};
        QByteArray profile;
        z.next_in = const_cast<Bytef*>(packed);
        z.avail_in = uInt(packedSize);
        int result = Z_OK;
        while (result == Z_OK) {
            const qsizetype done = profile.size();
            const qsizetype grown = std::max<qsizetype>(4096, done * 2);
            if (size_t(grown) > MaxProfile * 2)
                break;
            profile.resize(grown);
            z.next_out = reinterpret_cast<Bytef*>(profile.data() + done);
            z.avail_out = uInt(grown - done);
            result = inflate(&z, Z_NO_FLUSH);
            profile.resize(grown - qsizetype(z.avail_out));
        }
        inflateEnd(&z);
        if (result != Z_STREAM_END || size_t(profile.size()) > MaxProfile || profile.size() < 132)
            return {};
        return profile;
    }
    return {};
}
