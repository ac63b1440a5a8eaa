// Bitmaps of the platform stand-ins for the tests: pixel words that all differ, DIB sections and
// whole-bitmap transfers in the 32-bit top-down form. Header-only: it needs the platform
// library, which not every test links.
#pragma once

#include "Gdi.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Pixel words (ARGB, rows top-down) that all differ, in the alpha byte too: a pixel moved, lost or
// with its fourth byte dropped shows. Pixel (x, y) has blue x, green y, red x ^ y and alpha
// 17 x + y, each kept to 8 bits, for pictures of up to 256 x 256 that can be told apart by eye;
// larger ones mix a counter into every byte so that their pixels still all differ.
inline std::vector<std::uint32_t> DistinctPixels(int w, int h) {
    std::vector<std::uint32_t> p(std::size_t(w) * std::size_t(h));
    const bool small = w <= 256 && h <= 256;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            p[i] = small ? std::uint32_t(x) | std::uint32_t(y) << 8 |
                               std::uint32_t((x ^ y) & 0xFF) << 16 |
                               std::uint32_t((17 * x + y) & 0xFF) << 24
                         : std::uint32_t(i + 1) * 2654435761u; // odd factor: a one-to-one mix
        }
    return p;
}

// A pixel, or every pixel, made opaque.
inline std::uint32_t Opaque(std::uint32_t pixel) {
    return pixel | 0xFF000000u;
}
inline std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& p : pixels)
        p = Opaque(p);
    return pixels;
}

// A header for w x h pixels of 32 bits; a negative height makes rows top-down.
inline BITMAPINFO DibInfo(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A 32-bit top-down DIB section; `bits` receives its memory. Null when refused.
inline HBITMAP NewSection(int w, int h, void** bits = nullptr) {
    const BITMAPINFO info = DibInfo(w, -h);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Every pixel of a bitmap through the 32-bit top-down transfer, read with the screen context.
// Pixels the transfer did not reach read 0xDEADBEEF.
inline std::vector<std::uint32_t> ReadBits32(HBITMAP bitmap, int w, int h) {
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h), 0xDEADBEEF);
    BITMAPINFO info = DibInfo(w, -h);
    TScreenDC dc;
    GetDIBits(dc.Get(), bitmap, 0, UINT(h), out.data(), &info, DIB_RGB_COLORS);
    return out;
}

// Writes every pixel through the 32-bit top-down transfer; the number of rows written.
inline int WriteBits32(HBITMAP bitmap, const std::vector<std::uint32_t>& pixels, int w, int h) {
    const BITMAPINFO info = DibInfo(w, -h);
    TScreenDC dc;
    return SetDIBits(dc.Get(), bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
}
