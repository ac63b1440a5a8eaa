// The platform bitmap's pixels as one flat array, and rotation by quarter turns (the engine's
// TurnPixels32, Turn.h).
#include "MySkinGraphics.h"
#include "Turn.h"
#include "TurnPixels.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// ---- TRGBColors ----

void TRGBColors::SetLength(std::size_t length) {
    if (length == FLength)
        return;
    if (length == 0) {
        Clear();
        return;
    }
    // The new storage is made before the old is let go, so a failed allocation leaves the array as
    // it was. Growing from 4 to 6 elements copies 16 bytes and leaves the last two elements zero.
    TZeroedMemory memory(length * sizeof(RGBQUAD));
    if (FLength != 0)
        std::memcpy(memory.Data(), FMemory.Data(), std::min(length, FLength) * sizeof(RGBQUAD));
    FMemory = std::move(memory);
    FLength = length;
}

// ---- TMyBitmapBits ----

TMyBitmapBits::TMyBitmapBits(HBITMAP handle) {
    // Direct access needs the whole DIBSECTION to be filled in, not only its leading BITMAP part,
    // and uncompressed 32-bit pixels; the row copies below rely on both.
    const int got = GetObjectA(handle, sizeof FDIBSection, &FDIBSection);
    FDirect = got == int(sizeof FDIBSection) && FDIBSection.dsBmih.biCompression == BI_RGB &&
              FDIBSection.dsBmih.biBitCount == 32;
}

// Valid only when Direct() holds, and the row is not checked. The offset is computed in ptrdiff_t
// because it can exceed an int: row 29999 of a bitmap 30000 wide starts at 29999 x 120000, about
// 3.6 billion bytes.
BYTE* TMyBitmapBits::ScanLine(int row) const {
    return static_cast<BYTE*>(FDIBSection.dsBm.bmBits) +
           std::ptrdiff_t(row) * FDIBSection.dsBm.bmWidthBytes;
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
        // A 32-bit row is width x 4 bytes, already a multiple of 4, so the stride holds no padding
        // and the rows join without gaps in the array.
        std::memcpy(target, source, std::size_t(FDIBSection.dsBm.bmWidthBytes));
    }
    return true;
}

bool TMyBitmapBits::WritePixels(const TRGBColors& colors) {
    if (!FDirect)
        return false;
    const int width = FDIBSection.dsBm.bmWidth;
    const int height = FDIBSection.dsBm.bmHeight;
    // Tested before the first row is copied, so a short array changes nothing in the bitmap.
    if (colors.Length() < std::size_t(width) * std::size_t(height))
        return false;
    for (int r = 0; r < height; ++r) {
        const RGBQUAD* source = colors.Data() + std::size_t(r) * std::size_t(width);
        BYTE* target = ScanLine(r);
        std::memcpy(target, source, std::size_t(FDIBSection.dsBm.bmWidthBytes));
    }
    return true;
}

// ---- helpers ----

void MakeBitmapInfoHeader(BITMAPINFOHEADER& header, int width, int height, bool TopDown) {
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height is how the header says that the first row in memory is the top one. The
    // size in bytes below uses the plain height, which must not be negative.
    header.biHeight = TopDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // Rows are rounded up to whole 32-bit units: a width of 3 gives 96 bits and 12 bytes. At this
    // depth the rounding adds nothing.
    const DWORD stride = ((DWORD(width) * 32 + 31) & ~DWORD(31)) / 8;
    header.biSizeImage = stride * DWORD(height);
}

void ReadBitmapPixels(HBITMAP handle, int width, int height, BITMAPINFO& info, TRGBColors& colors) {
    colors.Clear();
    TMyBitmapBits bits(handle);
    // In place, the array takes its size from the section itself; the width and height arguments
    // serve only the transfer below.
    if (bits.ReadPixels(colors))
        return;
    TScreenDC dc;
    // Negative sizes count as 0; converted to size_t as they are, they would ask for an enormous
    // array.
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
    // The length was checked above, so false here can only mean that the pixels are not reachable
    // in place.
    if (!bits.WritePixels(colors)) {
        TScreenDC dc;
        BITMAPINFO info{};
        MakeBitmapInfoHeader(info.bmiHeader, Width(), Height(), TopDown);
        SetDIBits(dc.Get(), handle, 0, UINT(Height()), colors.Data(), &info, DIB_RGB_COLORS);
    }
    colors.Clear();
}

void TMyCustomBitmap::SetSize(int width, int height) {
    // Rotate calls this with the sides swapped; for a square bitmap it ends here.
    if (width == Width() && height == Height())
        return;
    SetWidth(width);
    SetHeight(height);
}

void TurnPixels(const RGBQUAD* source, RGBQUAD* target, int w, int h, BYTE code, TCodePath path) {
    // The casts below treat each colour as one 32-bit word, which needs the two sizes to be equal.
    static_assert(sizeof(RGBQUAD) == sizeof(std::uint32_t));
    TurnPixels32(reinterpret_cast<const std::uint32_t*>(source),
                 reinterpret_cast<std::uint32_t*>(target), w, h, code, path);
}

void TMyCustomBitmap::Rotate(BYTE code) {
    const int h = Height();
    const int w = Width();
    TRGBColors source;
    // The pixels are taken out before SetSize, which changes the bitmap they come from. From here
    // on w and h stay the old size, the one TurnPixels expects for its source.
    GetPixels(true, source);
    const std::size_t count = std::size_t(w) * std::size_t(h);
    const bool turns = source.Length() >= count && count != 0 && code <= 2;
    const bool quarter = code == 0 || code == 2;
    // A 6000 x 4000 bitmap becomes 4000 x 6000; a half turn keeps the size.
    if (quarter)
        SetSize(h, w);

    // A section (32-bit top-down rows without padding) takes the turned pixels straight into its
    // memory: each pixel is copied once, to its new place, with no second array to fill and copy.
    if (turns && Handle() != nullptr) {
        // The handle is asked for again after SetSize, because a resized bitmap may have a
        // different one.
        TMyBitmapBits bits(Handle());
        const int newW = quarter ? h : w;
        const int newH = quarter ? w : h;
        const DIBSECTION& section = bits.DIBSection();
        // The section's own size must match before the turn writes straight into it, as TurnPixels
        // has no bound for its target. The source is a separate array, so the two do not overlap.
        if (bits.Direct() && section.dsBm.bmWidth == newW && section.dsBm.bmHeight == newH) {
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
    // Releases the first array before the transfer, so that only one copy of the pixels is held
    // during it.
    source.Clear();
    SetPixels(target, true);
}
