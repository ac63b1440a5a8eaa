// The size limits of the pixel engine, in one place: the sanity limit on what decoding accepts, and
// the largest sides each format can store or its general reader accepts.
#pragma once

#include <cstdint>

// ---- What decoding accepts ----

// The largest picture decoding accepts, in pixels (above 200 megapixels); larger headers are
// refused before anything is allocated. A sanity limit of this program, not of any format.
constexpr std::int64_t MaxDecodePixels = std::int64_t(1) << 28;

// The largest accepted picture at 8 bytes a pixel (16-bit channels): the most memory one decode may
// take, and the largest encoded file worth reading.
constexpr std::int64_t MaxDecodeBytes = MaxDecodePixels * 8;

// True for a picture of at least one pixel that decoding accepts. Every check of the pixel limit
// goes through here; a caller that lets empty sizes through tests them first.
constexpr bool WithinPixelLimit(std::int64_t width, std::int64_t height) {
    // Divided, not multiplied: the sides of a header may be anything up to 64 bits.
    return width > 0 && height > 0 && width <= MaxDecodePixels / height;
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
