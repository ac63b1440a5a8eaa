// The pixel bitmap (TMyCustomBitmap) for the tests: filled from pixel words or from a picture, and
// read back as pixel words.
#pragma once

#include "MySkinGraphics.h"
#include "TestGdi.h"

#include <QImage>

#include <cstdint>
#include <vector>

// The bitmap becomes w x h in `format` holding `pixels` (ARGB words, rows top-down).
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

// The bitmap becomes a 32-bit one holding the picture's pixels, alpha straight.
inline void Fill(TMyCustomBitmap& bitmap, const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(argb.width()) * std::size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        pixels.insert(pixels.end(), row, row + argb.width());
    }
    Fill(bitmap, pf32bit, argb.width(), argb.height(), pixels);
}

inline std::vector<std::uint32_t> Words(const TRGBColors& colors) {
    std::vector<std::uint32_t> out;
    for (const RGBQUAD& c : colors)
        out.push_back(ColorToARGB(c));
    return out;
}

// Every pixel of the bitmap as ARGB words, rows top-down.
inline std::vector<std::uint32_t> PixelsOf(TMyCustomBitmap& bitmap) {
    TRGBColors colors;
    bitmap.GetPixels(true, colors);
    return Words(colors);
}
