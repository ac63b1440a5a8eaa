// The platform bitmap's pixels as one flat array, and rotation by quarter turns: in SSE registers
// 4 x 4 pixels at a time where the build has SSE (Simd.h), else in plain C++ that gives the same
// bytes (TurnPixels.h).
#include "MySkinGraphics.h"
#include "Simd.h"
#include "TurnPixels.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if QUARVEL_SSE2
#include <emmintrin.h>
#endif

// ---- TRGBColors ----

void TRGBColors::SetLength(std::size_t length) {
    if (length == FLength)
        return;
    if (length == 0) {
        Clear();
        return;
    }
    TZeroedMemory memory(length * sizeof(RGBQUAD));
    if (FLength != 0)
        std::memcpy(memory.Data(), FMemory.Data(), std::min(length, FLength) * sizeof(RGBQUAD));
    FMemory = std::move(memory);
    FLength = length;
}

// ---- TMyBitmapBits ----

TMyBitmapBits::TMyBitmapBits(HBITMAP handle) {
    const int got = GetObjectA(handle, sizeof FDIBSection, &FDIBSection);
    FDirect = got != 0 && FDIBSection.dsBmih.biCompression == BI_RGB &&
              (FDIBSection.dsBmih.biBitCount == 24 || FDIBSection.dsBmih.biBitCount == 32);
}

BYTE* TMyBitmapBits::ScanLine(int row) const {
    const int stored = FDIBSection.dsBmih.biHeight > 0 ? FDIBSection.dsBm.bmHeight - row - 1 : row;
    return static_cast<BYTE*>(FDIBSection.dsBm.bmBits) +
           std::ptrdiff_t(stored) * FDIBSection.dsBm.bmWidthBytes;
}

bool TMyBitmapBits::ReadPixels(TRGBColors& colors) {
    colors.Clear();
    if (!FDirect)
        return false;
    const int width = FDIBSection.dsBm.bmWidth;
    const int height = FDIBSection.dsBm.bmHeight;
    colors.SetLength(std::size_t(width) * std::size_t(height));
    for (int r = 0; r < height; ++r) {
        const BYTE* source = ScanLine(r);
        RGBQUAD* target = colors.Data() + std::size_t(r) * std::size_t(width);
        if (BitCount() == 24) {
            for (int x = 0; x < width; ++x, source += 3)
                target[x] = RGBQUAD{source[0], source[1], source[2], 255};
        } else {
            std::memcpy(target, source, std::size_t(FDIBSection.dsBm.bmWidthBytes));
        }
    }
    return true;
}

bool TMyBitmapBits::WritePixels(const TRGBColors& colors) {
    if (!FDirect)
        return false;
    const int width = FDIBSection.dsBm.bmWidth;
    const int height = FDIBSection.dsBm.bmHeight;
    if (colors.Length() < std::size_t(width) * std::size_t(height))
        return false;
    for (int r = 0; r < height; ++r) {
        const RGBQUAD* source = colors.Data() + std::size_t(r) * std::size_t(width);
        BYTE* target = ScanLine(r);
        if (BitCount() == 24) {
            for (int x = 0; x < width; ++x, target += 3) {
                target[0] = source[x].rgbBlue;
                target[1] = source[x].rgbGreen;
                target[2] = source[x].rgbRed;
            }
        } else {
            std::memcpy(target, source, std::size_t(FDIBSection.dsBm.bmWidthBytes));
        }
    }
    return true;
}

// ---- helpers ----

void MakeBitmapInfoHeader(BITMAPINFOHEADER& header, int width, int height, bool TopDown) {
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = TopDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD stride = ((DWORD(width) * 32 + 31) & ~DWORD(31)) / 8;
    header.biSizeImage = stride * DWORD(height);
}

void ReadBitmapPixels(HBITMAP handle, int width, int height, BITMAPINFO& info, TRGBColors& colors) {
    colors.Clear();
    TMyBitmapBits bits(handle);
    if (bits.ReadPixels(colors))
        return;
    TScreenDC dc;
    colors.SetLength(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)));
    MakeBitmapInfoHeader(info.bmiHeader, width, height, true);
    GetDIBits(dc.Get(), handle, 0, UINT(std::max(height, 0)), colors.Data(), &info, DIB_RGB_COLORS);
}

// ---- TMyCustomBitmap ----

void TMyCustomBitmap::GetPixels(bool, TRGBColors& colors) {
    colors.Clear();
    const int height = Height();
    const int width = Width();
    HBITMAP handle = Handle();
    BITMAPINFO info{};
    ReadBitmapPixels(handle, width, height, info, colors);
}

void TMyCustomBitmap::SetPixels(TRGBColors& colors, bool TopDown) {
    if (colors.Length() < std::size_t(Width()) * std::size_t(Height()))
        throw std::length_error("pixel array shorter than the bitmap");
    HBITMAP handle = Handle();
    TMyBitmapBits bits(handle);
    if (!bits.WritePixels(colors)) {
        TScreenDC dc;
        BITMAPINFO info{};
        MakeBitmapInfoHeader(info.bmiHeader, Width(), Height(), TopDown);
        SetDIBits(dc.Get(), handle, 0, UINT(Height()), colors.Data(), &info, DIB_RGB_COLORS);
    }
    colors.Clear();
}

void TMyCustomBitmap::SetSize(int width, int height) {
    if (width == Width() && height == Height())
        return;
    SetWidth(width);
    SetHeight(height);
}

namespace {

// Moves every element of a W x H picture to the index a quarter turn gives:
//   counter-clockwise: d = (W - x - 1) * H + y
//   clockwise:         d = x * H + (H - 1 - y)
// The walk goes in square tiles so that the source rows read and the target rows written stay in
// the cache.
constexpr int Tile = 128;

inline std::size_t QuarterTarget(bool clockwise, int x, int y, int w, int h) {
    return clockwise ? std::size_t(x) * std::size_t(h) + std::size_t(h - 1 - y)
                     : std::size_t(w - x - 1) * std::size_t(h) + std::size_t(y);
}

// The pixels in columns [x0, x1) of rows [y0, y1), one by one; the inner walk goes down a column,
// along a target row.
void TurnQuarterArea(const RGBQUAD* source, RGBQUAD* target, int w, int h, bool clockwise, int x0,
                     int x1, int y0, int y1) {
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            target[QuarterTarget(clockwise, x, y, w, h)] =
                source[std::size_t(y) * std::size_t(w) + std::size_t(x)];
}

void TurnQuarterPlain(const RGBQUAD* source, RGBQUAD* target, int w, int h, bool clockwise) {
    for (int y0 = 0; y0 < h; y0 += Tile)
        for (int x0 = 0; x0 < w; x0 += Tile)
            TurnQuarterArea(source, target, w, h, clockwise, x0, std::min(x0 + Tile, w), y0,
                            std::min(y0 + Tile, h));
}

// d = (H - y - 1) * W + (W - x - 1) = count - 1 - s: the array read backwards.
void TurnHalfPlain(const RGBQUAD* source, RGBQUAD* target, std::size_t from, std::size_t count) {
    for (std::size_t s = from; s < count; ++s)
        target[count - 1 - s] = source[s];
}

#if QUARVEL_SSE2
// Inside a tile, blocks of 4 x 4 pixels are turned in registers; the columns right of the last
// whole block and the rows below it go one by one.
void TurnQuarterSse(const RGBQUAD* source, RGBQUAD* target, int w, int h, bool clockwise) {
    const int w4 = w & ~3;
    const int h4 = h & ~3;
    const auto* s = reinterpret_cast<const std::uint32_t*>(source);
    auto* d = reinterpret_cast<std::uint32_t*>(target);
    const std::size_t sw = std::size_t(w);
    const std::size_t th = std::size_t(h);
    for (int y0 = 0; y0 < h4; y0 += Tile) {
        const int y1 = std::min(y0 + Tile, h4);
        for (int x0 = 0; x0 < w4; x0 += Tile) {
            const int x1 = std::min(x0 + Tile, w4);
            for (int y = y0; y < y1; y += 4) {
                const std::uint32_t* row = s + std::size_t(y) * sw;
                for (int x = x0; x < x1; x += 4) {
                    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + sw + x));
                    __m128i r2 =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * sw + x));
                    __m128i r3 =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * sw + x));
                    // Transpose: column k of the block becomes c[k], top pixel first.
                    __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
                    __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
                    __m128i c[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                                    _mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3)};
                    for (int k = 0; k < 4; ++k) {
                        if (clockwise) {
                            // Target row x + k, columns H - 4 - y .. H - 1 - y, bottom pixel first.
                            __m128i v = _mm_shuffle_epi32(c[k], _MM_SHUFFLE(0, 1, 2, 3));
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(
                                                 d + std::size_t(x + k) * th + (th - 4 - y)),
                                             v);
                        } else {
                            // Target row W - 1 - x - k, columns y .. y + 3.
                            _mm_storeu_si128(
                                reinterpret_cast<__m128i*>(d + std::size_t(w - 1 - x - k) * th + y),
                                c[k]);
                        }
                    }
                }
            }
        }
    }
    TurnQuarterArea(source, target, w, h, clockwise, w4, w, 0, h4);
    TurnQuarterArea(source, target, w, h, clockwise, 0, w, h4, h);
}

// Four pixels at a time, their order reversed in a register.
void TurnHalfSse(const RGBQUAD* source, RGBQUAD* target, std::size_t count) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(source);
    auto* out = reinterpret_cast<std::uint32_t*>(target);
    std::size_t s = 0;
    for (; s + 4 <= count; s += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + s));
        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (count - 4 - s)), v);
    }
    TurnHalfPlain(source, target, s, count);
}
#endif

} // namespace

void TurnPixels(const RGBQUAD* source, RGBQUAD* target, int w, int h, BYTE code, TCodePath path) {
    const std::size_t count = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    if (count == 0)
        return;
    if (code > 2) {
        std::memcpy(target, source, count * sizeof(RGBQUAD));
        return;
    }
#if QUARVEL_SSE2
    if (path == TCodePath::Simd) {
        if (code == 1)
            TurnHalfSse(source, target, count);
        else
            TurnQuarterSse(source, target, w, h, code == 2);
        return;
    }
#else
    (void)path;
#endif
    if (code == 1)
        TurnHalfPlain(source, target, 0, count);
    else
        TurnQuarterPlain(source, target, w, h, code == 2);
}

void TMyCustomBitmap::Rotate(BYTE code) {
    const int h = Height();
    const int w = Width();
    TRGBColors source;
    GetPixels(true, source);
    const std::size_t count = std::size_t(w) * std::size_t(h);
    const bool turns = source.Length() >= count && count != 0 && code <= 2;
    const bool quarter = code == 0 || code == 2;
    if (quarter)
        SetSize(h, w);

    // A 32-bit top-down section without row padding takes the turned pixels straight into its
    // memory: each pixel is copied once, to its new place, with no second array to fill and copy.
    if (turns && Handle() != nullptr) {
        TMyBitmapBits bits(Handle());
        const int newW = quarter ? h : w;
        const int newH = quarter ? w : h;
        const DIBSECTION& section = bits.DIBSection();
        if (bits.Direct() && bits.BitCount() == 32 && section.dsBmih.biCompression == BI_RGB &&
            section.dsBm.bmWidth == newW && section.dsBm.bmHeight == newH &&
            (newH == 1 ||
             bits.ScanLine(1) == bits.ScanLine(0) + std::size_t(newW) * sizeof(RGBQUAD))) {
            auto* out = reinterpret_cast<RGBQUAD*>(bits.ScanLine(0));
            TurnPixels(source.Data(), out, w, h, code);
            return;
        }
    }

    TRGBColors target;
    target.SetLength(source.Length());
    if (turns) {
        TurnPixels(source.Data(), target.Data(), w, h, code);
    } else if (count != 0 && source.Length() >= count) {
        std::memcpy(target.Data(), source.Data(), count * sizeof(RGBQUAD));
    }
    source.Clear();
    SetPixels(target, true);
}
