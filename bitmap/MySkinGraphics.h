// The bitmap library: the platform bitmap with direct access to its pixels as one flat array of
// 4-byte colours, and rotation by quarter turns.
#pragma once

#include "Graphics.h"
#include "PixelMemory.h"

#include <cstddef>
#include <cstdint>

// A growable array of 4-byte colours: rows top-down without gaps, bytes blue, green, red, alpha,
// so that an element read as a little-endian 32-bit word is the ARGB value of the pixel.
// New elements are zero. Emptying the array releases its storage.
class TRGBColors {
public:
    TRGBColors() = default;
    TRGBColors(TRGBColors&&) noexcept = default;
    TRGBColors& operator=(TRGBColors&&) noexcept = default;
    TRGBColors(const TRGBColors&) = delete;
    TRGBColors& operator=(const TRGBColors&) = delete;

    std::size_t Length() const { return FLength; }
    bool Empty() const { return FLength == 0; }
    // Keeps the first min(old, new) elements; the others are zero. Throws std::bad_alloc.
    void SetLength(std::size_t length);
    void Clear() { *this = TRGBColors(); }

    RGBQUAD* Data() { return reinterpret_cast<RGBQUAD*>(FMemory.Data()); }
    const RGBQUAD* Data() const { return reinterpret_cast<const RGBQUAD*>(FMemory.Data()); }
    RGBQUAD& operator[](std::size_t i) { return Data()[i]; }
    const RGBQUAD& operator[](std::size_t i) const { return Data()[i]; }
    RGBQUAD* begin() { return Data(); }
    RGBQUAD* end() { return Data() + FLength; }
    const RGBQUAD* begin() const { return Data(); }
    const RGBQUAD* end() const { return Data() + FLength; }

private:
    TZeroedMemory FMemory;
    std::size_t FLength = 0;
};

// The element read as a little-endian 32-bit word (0xAARRGGBB) and back.
inline std::uint32_t ColorToARGB(RGBQUAD c) {
    return std::uint32_t(c.rgbBlue) | std::uint32_t(c.rgbGreen) << 8 |
           std::uint32_t(c.rgbRed) << 16 | std::uint32_t(c.rgbReserved) << 24;
}
inline RGBQUAD ARGBToColor(std::uint32_t argb) {
    return RGBQUAD{BYTE(argb), BYTE(argb >> 8), BYTE(argb >> 16), BYTE(argb >> 24)};
}

// A short-lived view of one bitmap handle that reads and writes the pixels in place when the
// handle is a DIB section. It owns neither the bitmap nor its memory.
class TMyBitmapBits {
public:
    explicit TMyBitmapBits(HBITMAP handle);

    WORD BitCount() const { return FDIBSection.dsBmih.biBitCount; }
    // First byte of a row counted from the top of the picture.
    BYTE* ScanLine(int row) const;
    // False (and colors empty) when the pixels are not reachable in place.
    bool ReadPixels(TRGBColors& colors);
    // False when the pixels are not reachable in place, and also, writing nothing, when colors
    // holds fewer than width x height elements.
    bool WritePixels(const TRGBColors& colors);

    bool Direct() const { return FDirect; }
    const DIBSECTION& DIBSection() const { return FDIBSection; }

private:
    DIBSECTION FDIBSection{};
    bool FDirect = false;
};

// Fills a header for 32-bit BI_RGB pixels, rows top-down when TopDown.
void MakeBitmapInfoHeader(BITMAPINFOHEADER& header, int width, int height, bool TopDown);

// The pixels of a bitmap handle in the layout of TRGBColors: in place when possible, otherwise
// through GetDIBits (a failing transfer leaves width x height zero elements). `info` is scratch
// space for the header.
void ReadBitmapPixels(HBITMAP handle, int width, int height, BITMAPINFO& info, TRGBColors& colors);

class TMyCustomBitmap : public TBitmap {
public:
    using TBitmap::TBitmap;

    // Width x Height elements, rows top-down; TopDown does not change the result.
    void GetPixels(bool TopDown, TRGBColors& colors);
    // Writes the array into the bitmap and empties it. An array shorter than Width x Height is
    // refused with std::length_error before anything is written; the array is then kept.
    void SetPixels(TRGBColors& colors, bool TopDown);
    // Sets the width, then the height, when either differs from the current size.
    void SetSize(int width, int height);
    // Turns the picture: code 0 a quarter turn counter-clockwise, 1 a half turn, 2 a quarter turn
    // clockwise; any other code leaves it as it is.
    void Rotate(BYTE code);
};
