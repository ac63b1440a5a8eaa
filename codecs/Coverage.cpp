// Checks of a file against what its header declares, before any reader allocates for it. Every
// size is checked before it is multiplied or added: the fields of a hostile header may be
// anything their bits hold.
#include "Coverage.h"

#include "GifGlue.h"
#include "Limits.h"
#include "Loaders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
std::uint32_t Le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint16_t(p[0] | (p[1] << 8));
}

QString ChunkName(const unsigned char* type) {
    QString name;
    for (int i = 0; i < 4; ++i)
        name += (type[i] >= 0x20 && type[i] < 0x7F) ? QChar(type[i]) : QChar(u'?');
    return name;
}

// Walks the chunk headers of a PNG of `size` bytes; `readHeader(at, buffer)` reads the 8 bytes of
// length and type at `at` and says whether it could. Stops at the end chunk, at the image data
// when `stopAtImageData`, and where fewer than 8 bytes are left.
template <class TReadHeader>
QString WalkPngChunks(std::int64_t size, bool stopAtImageData, TReadHeader&& readHeader) {
    std::int64_t at = 8;
    std::array<unsigned char, 8> header{};
    while (size - at >= 8) {
        if (!readHeader(at, header.data()))
            return {};
        const std::int64_t length = Be32(header.data());
        const unsigned char* type = header.data() + 4;
        // Length, type, data and checksum; `size - at` is at least 8 here.
        if (length > size - at - 12)
            return QStringLiteral("PNG chunk \"%1\" at byte %2 declares %3 bytes, past the end of "
                                  "the file (%4 bytes)")
                .arg(ChunkName(type))
                .arg(at)
                .arg(length)
                .arg(size);
        if (std::memcmp(type, "IEND", 4) == 0 ||
            (stopAtImageData && std::memcmp(type, "IDAT", 4) == 0))
            return {};
        at += 12 + length;
    }
    return {};
}

QString SizeText(std::int64_t width, std::int64_t height) {
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// GIF: the first frame against the screen, and its data against its size.
QString UncoveredGif(const QByteArray& bytes) {
    TGifInput input{&bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&input, ReadGifBytes, &error));
    if (!gif)
        return {};
    const std::int64_t screenWidth = gif->SWidth, screenHeight = gif->SHeight;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return {};
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return {};
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return {};
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) != GIF_OK)
            return {}; // no frame: the readers refuse such files themselves
        break;
    }
    // Sides of 16 bits: no product below overflows.
    const GifImageDesc& frame = gif->Image;
    const std::int64_t left = frame.Left, top = frame.Top;
    const std::int64_t width = frame.Width, height = frame.Height;
    const std::int64_t screenPixels = screenWidth * screenHeight;
    if (screenPixels > UncheckedPixels) {
        const std::int64_t coveredWidth =
            std::max<std::int64_t>(0, std::min(left + width, screenWidth) - left);
        const std::int64_t coveredHeight =
            std::max<std::int64_t>(0, std::min(top + height, screenHeight) - top);
        if (coveredWidth * coveredHeight * 2 < screenPixels)
            return QStringLiteral("GIF declares a screen of %1 pixels, its first frame covers %2")
                .arg(SizeText(screenWidth, screenHeight), SizeText(coveredWidth, coveredHeight));
    }
    const std::int64_t framePixels = width * height;
    const std::int64_t data = bytes.size() - input.Position;
    if (framePixels > UncheckedPixels && data < framePixels / 4096)
        return QStringLiteral("GIF frame of %1 pixels has only %2 bytes of data")
            .arg(SizeText(width, height))
            .arg(data);
    return {};
}

// Run-length BMP (Windows header): its data against its size.
QString UncoveredBmp(const QByteArray& bytes) {
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M' || Le32(bytes, 14) < 40)
        return {};
    const std::uint32_t compression = Le32(bytes, 30);
    if (compression != 1 && compression != 2)
        return {};
    // 32-bit sides: their product fits in 64 bits.
    const std::int64_t width = std::int32_t(Le32(bytes, 18));
    const std::int64_t height = std::abs(std::int64_t(std::int32_t(Le32(bytes, 22))));
    if (width <= 0 || height == 0 || width * height <= UncheckedPixels)
        return {};
    const std::int64_t offBits = Le32(bytes, 10);
    const std::int64_t data = std::max<std::int64_t>(0, bytes.size() - offBits);
    if (data < width * height / 128)
        return QStringLiteral("run-length BMP of %1 pixels has only %2 bytes of data")
            .arg(SizeText(width, height))
            .arg(data);
    return {};
}

// JPEG with Huffman coding: the bytes from its first scan on against its size.
QString UncoveredJpeg(const QByteArray& bytes) {
    TJpegHeader header;
    if (!ReadJpegHeader(bytes, header) || header.Arithmetic)
        return {};
    // Sides of 16 bits: no product below overflows.
    const std::int64_t pixels = header.Width * header.Height;
    const std::int64_t data = bytes.size() - header.ScanAt;
    if (pixels > UncheckedPixels && data < pixels / 8192)
        return QStringLiteral("JPEG of %1 pixels has only %2 bytes of image data: cut short")
            .arg(SizeText(header.Width, header.Height))
            .arg(data);
    return {};
}

// MNG: the file against the largest canvas or frame its MHDR and IHDR chunks declare. Deflate
// gives at most about 1032 bytes a byte and a pixel takes at least one bit, so a file needs a byte
// for every 8192 pixels of its largest picture.
QString UncoveredMng(const QByteArray& bytes) {
    constexpr unsigned char MngSignature[8] = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::int64_t size = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (size < 8 || std::memcmp(p, MngSignature, 8) != 0)
        return {};
    std::uint64_t width = 0, height = 0;
    // Length, type, data and checksum: 12 bytes besides the data.
    for (std::int64_t at = 8; size - at >= 12;) {
        const std::int64_t length = Be32(p + at);
        const unsigned char* type = p + at + 4;
        if (length > size - at - 12)
            break;
        if (length >= 8 &&
            (std::memcmp(type, "MHDR", 4) == 0 || std::memcmp(type, "IHDR", 4) == 0)) {
            // 32-bit sides: their product fits in 64 bits without a sign.
            const std::uint64_t w = Be32(p + at + 8), h = Be32(p + at + 12);
            if (w * h > width * height)
                width = w, height = h;
        }
        at += 12 + length;
    }
    if (width * height > std::uint64_t(UncheckedPixels) &&
        std::uint64_t(size) < width * height / 8192)
        return QStringLiteral("MNG of %1 x %2 pixels has only %3 bytes of data")
            .arg(width)
            .arg(height)
            .arg(size);
    return {};
}

// Run-length TGA: each packet gives at most 128 pixels and takes its header byte and at least one
// pixel value (or colour index), so the data needs that much for every 128 pixels.
QString UncoveredTga(const QByteArray& bytes) {
    THeaderInfo info;
    if (TgaProbe(bytes, info) != TLoadResult::Loaded)
        return {};
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (h[2] != 9 && h[2] != 10 && h[2] != 11)
        return {};
    // Sides of 16 bits: no product below overflows.
    const std::int64_t width = info.StoredSize.width(), height = info.StoredSize.height();
    const std::int64_t valueBytes = std::max(1, (h[16] + 7) / 8);
    const std::int64_t mapBytes =
        h[1] == 1 ? std::int64_t(h[5] | (h[6] << 8)) * ((h[7] + 7) / 8) : 0;
    const std::int64_t data = std::max<std::int64_t>(0, bytes.size() - 18 - h[0] - mapBytes);
    if (data < (width * height + 127) / 128 * (1 + valueBytes))
        return QStringLiteral("run-length TGA of %1 pixels has only %2 bytes of data")
            .arg(SizeText(width, height))
            .arg(data);
    return {};
}

} // namespace

QString PngChunkOverrun(const QByteArray& bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), PngSignature, 8) != 0)
        return {};
    const auto* file = reinterpret_cast<const unsigned char*>(bytes.constData());
    return WalkPngChunks(bytes.size(), false, [&](std::int64_t at, unsigned char* header) {
        std::memcpy(header, file + at, 8);
        return true;
    });
}

QString PngHeaderChunkOverrun(QIODevice& device) {
    const qint64 start = device.pos();
    unsigned char signature[8];
    QString reason;
    if (device.seek(0) && device.read(reinterpret_cast<char*>(signature), 8) == 8 &&
        std::memcmp(signature, PngSignature, 8) == 0)
        reason = WalkPngChunks(device.size(), true, [&](std::int64_t at, unsigned char* header) {
            return device.seek(at) && device.read(reinterpret_cast<char*>(header), 8) == 8;
        });
    device.seek(start);
    return reason;
}

bool BmpCutShort(const QByteArray& bytes) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::int64_t length = bytes.size();
    if (Le32(bytes, 2) > length)
        return true;
    const std::int64_t offBits = Le32(bytes, 10);
    const std::uint32_t headerSize = Le32(bytes, 14);
    if (headerSize < 40 || bytes.size() < 14 + 40)
        return false; // OS/2 headers: left to the reader
    const std::int64_t width = std::int32_t(Le32(bytes, 18));
    const std::int64_t height = std::int32_t(Le32(bytes, 22));
    const int bitCount = Le16(bytes, 28);
    const std::uint32_t compression = Le32(bytes, 30);
    if (compression != 0 && compression != 3 && compression != 6)
        return false; // run-length and embedded data have no fixed size
    if (width <= 0 || height == 0 || bitCount == 0)
        return false;
    // Below 2^47: 31 bits of width times 16 of depth.
    const std::int64_t stride = ((width * bitCount + 31) / 32) * 4;
    if (offBits > length)
        return true;
    // stride * rows > room, without the product (which can pass 2^63).
    return stride > (length - offBits) / std::abs(height);
}

QString UncoveredPicture(const QByteArray& bytes, const QByteArray& format) {
    if (format == "gif")
        return UncoveredGif(bytes);
    if (format == "bmp")
        return UncoveredBmp(bytes);
    if (format == "jpeg")
        return UncoveredJpeg(bytes);
    if (format == "mng")
        return UncoveredMng(bytes);
    if (format == "tga")
        return UncoveredTga(bytes);
    return {};
}
