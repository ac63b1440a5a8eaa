// The size limits of the pixel engine, in one place: the sanity limit on what decoding accepts, and
// the largest sides each format can store or its general reader accepts.
#pragma once

#include <atomic>
#include <cstdint>

// ---- What decoding accepts ----

// The largest picture decoding accepts, in pixels (above 200 megapixels); larger headers are
// refused before anything is allocated. A sanity limit of this program, not of any format.
constexpr std::int64_t MaxDecodePixels = std::int64_t(1) << 28;

// The largest accepted picture at 8 bytes a pixel (16-bit channels): the most memory one decode may
// take, and the largest encoded file worth reading.
constexpr std::int64_t MaxDecodeBytes = MaxDecodePixels * 8;

namespace limits_detail {
inline std::atomic<std::int64_t> PixelLimit{MaxDecodePixels};
}

// The pixel limit in force: MaxDecodePixels unless a run lowered it (SetPixelLimit).
inline std::int64_t PixelLimit() {
    return limits_detail::PixelLimit.load(std::memory_order_relaxed);
}

// Lowers the pixel limit for the whole process (a server that must bound what one picture may
// take). Set once, before any decoding starts; every loader's size check reads it. False, and the
// limit unchanged, for a value outside 1 .. MaxDecodePixels: the ceiling cannot be raised.
inline bool SetPixelLimit(std::int64_t pixels) {
    if (pixels < 1 || pixels > MaxDecodePixels)
        return false;
    limits_detail::PixelLimit.store(pixels, std::memory_order_relaxed);
    return true;
}

// True for a picture of at least one pixel that decoding accepts (within PixelLimit). Every check
// of the pixel limit goes through here; a caller that lets empty sizes through tests them first.
inline bool WithinPixelLimit(std::int64_t width, std::int64_t height) {
    // Divided, not multiplied: the sides of a header may be anything up to 64 bits.
    return width > 0 && height > 0 && width <= PixelLimit() / height;
}

// Pictures up to this many pixels are decoded without checking first that their data can cover
// them (Coverage.h): a reader's allocation for them is harmless even when the data turns out to be
// missing. Above it, a file whose data is far too small for its declared size is refused.
constexpr std::int64_t UncheckedPixels = 16'000'000;

// ---- Format limits: the largest side each format can store ----

// GIF stores the sides of the screen and of each frame in 16 bits.
constexpr std::int64_t GifMaxSide = 65535;
// libjpeg refuses sides above this (its JPEG_MAX_DIMENSION), below the 16 bits of the format.
constexpr std::int64_t JpegMaxSide = 65500;
// PNG stores the sides as 31-bit numbers.
constexpr std::int64_t PngMaxSide = 0x7FFFFFFF;

// ---- Limits of a general reader ----

// The general PNG reader (libpng under Qt) refuses sides above this by default: a sanity limit of
// that library, not of the format. The direct PNG reader leaves such files to it.
constexpr std::int64_t PngReaderMaxSide = 1000000;
