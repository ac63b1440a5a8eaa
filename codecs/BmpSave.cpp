// BMP: 24-bit rows when every pixel is opaque; otherwise 32-bit rows with an alpha mask in a
// version-5 header (the colour masks of the usual BGRA layout, sRGB). Rows bottom-up, as most
// readers expect.
#include "Save.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Bytes go out one at a time, low byte first, so the result depends neither on the machine's byte
// order nor on alignment: the file size, for one, sits at the unaligned offset 2.
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V5HeaderSize = 124;
constexpr std::uint32_t LcsSRgb = 0x73524742; // 'sRGB'
constexpr std::uint32_t IntentGraphics = 2;   // LCS_GM_GRAPHICS

} // namespace

TSaveStatus BmpSave(const QImage& image, TCodecStream& stream, const TSaveParams& /*params*/) {
    const bool alpha = HasTransparency(image);
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const int bytesPerPixel = alpha ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: 5 opaque pixels take 15 bytes, stored as 16. With
    // 4 bytes a pixel the rounding changes nothing.
    const std::int64_t stride = (width * bytesPerPixel + 3) & ~std::int64_t(3);
    const std::uint32_t headerSize = alpha ? V5HeaderSize : InfoHeaderSize;
    const std::uint32_t offBits = FileHeaderSize + headerSize;
    const std::int64_t imageSize = stride * height;
    // The header holds the sides as signed 32-bit numbers and the file size as an unsigned one;
    // anything larger would be cut off by the casts below.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || offBits + imageSize > 0xFFFFFFFFll)
        return TSaveStatus::TooLarge;

    // Room for the larger header, zeroed so that fields not set below are 0. Only offBits bytes
    // are written: 54 for an opaque picture, 138 with alpha.
    std::array<std::uint8_t, FileHeaderSize + V5HeaderSize> header{};
    std::uint8_t* f = header.data();
    f[0] = 'B';
    f[1] = 'M';
    Put32(f + 2, std::uint32_t(offBits + imageSize));
    Put32(f + 10, offBits);
    std::uint8_t* h = f + FileHeaderSize;
    Put32(h + 0, headerSize);
    Put32(h + 4, std::uint32_t(width));
    Put32(h + 8, std::uint32_t(height)); // positive: bottom-up
    Put16(h + 12, 1);
    Put16(h + 14, std::uint16_t(bytesPerPixel * 8));
    Put32(h + 16, alpha ? 3 : 0); // BI_BITFIELDS : BI_RGB
    Put32(h + 20, std::uint32_t(imageSize));
    Put32(h + 24, 3780); // 96 dots per inch
    Put32(h + 28, 3780);
    if (alpha) {
        Put32(h + 40, 0x00FF0000); // red
        Put32(h + 44, 0x0000FF00); // green
        Put32(h + 48, 0x000000FF); // blue
        Put32(h + 52, 0xFF000000); // alpha
        Put32(h + 56, LcsSRgb);
        Put32(h + 108, IntentGraphics);
    }
    TStreamSink sink(stream);
    sink.Put(header.data(), offBits);

    // The loop fills width * 3 bytes, so the padding at the end keeps these zeros for every row.
    std::vector<std::uint8_t> row(alpha ? 0 : size_t(stride), 0);
    for (std::int64_t y = height - 1; y >= 0; --y) {
        const uchar* s = image.constScanLine(int(y));
        if (alpha) {
            sink.Put(s, size_t(width) * 4); // already the stored layout, no padding
        } else {
            std::uint8_t* d = row.data();
            // The source steps 4 bytes and the target 3, which drops the unused fourth byte.
            for (std::int64_t x = 0; x < width; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            sink.Put(row.data(), row.size());
        }
        // Checked after each row, so a failed stream ends the loop early.
        if (sink.Failed())
            return TSaveStatus::WriteFailed;
    }
    return sink.Flush() ? TSaveStatus::Ok : TSaveStatus::WriteFailed;
}
