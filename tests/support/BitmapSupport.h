// Small helpers shared by the bitmap tests.
#pragma once

#include "MySkinGraphics.h"

#include <algorithm>
#include <string>
#include <vector>

// A bitmap of w x h in `format` holding `pixels` (ARGB words, rows top-down).
inline void Fill(TMyCustomBitmap& bitmap, TPixelFormat format, int w, int h,
                 const std::vector<std::uint32_t>& pixels) {
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(w, h);
    TRGBColors colors;
    colors.SetLength(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        colors[i] = ARGBToColor(pixels[i]);
    bitmap.SetPixels(colors, true);
}

inline std::vector<std::uint32_t> Words(const TRGBColors& colors) {
    std::vector<std::uint32_t> out;
    for (const RGBQUAD& c : colors)
        out.push_back(ColorToARGB(c));
    return out;
}

inline std::vector<std::uint32_t> PixelsOf(TMyCustomBitmap& bitmap) {
    TRGBColors colors;
    bitmap.GetPixels(true, colors);
    return Words(colors);
}

// Distinct pixels with distinct alpha: pixel i is 0xA0 + i in alpha and i in every colour byte
// (i < 96), so a lost or moved alpha byte shows.
inline std::vector<std::uint32_t> Distinct(int count) {
    std::vector<std::uint32_t> p;
    for (int i = 0; i < count; ++i) {
        std::uint32_t v = std::uint32_t(i + 1);
        p.push_back(std::uint32_t(0x10 + i) << 24 | v << 16 | (v * 3) << 8 | (v * 7 & 0xFF));
    }
    return p;
}
