// The size limits of the pixel engine.
#pragma once

#include <cstdint>

// The largest picture decoding accepts, in pixels (above 200 megapixels); larger headers are
// refused before anything is allocated.
constexpr std::int64_t MaxDecodePixels = std::int64_t(1) << 28;

// True for a picture of at least one pixel that decoding accepts.
constexpr bool WithinPixelLimit(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= MaxDecodePixels;
}
