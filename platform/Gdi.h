// A small stand-in for the Windows graphics device interface, as much of it as the bitmap and
// imaging units use: 32-bit bitmaps (device-dependent, or DIB sections whose fourth byte is alpha),
// the screen context, the description call and whole-image transfers of 32-bit rows.
//
// Every bitmap holds 32-bit BGRA rows, top-down, without gaps. A handle points at its bitmap; it
// must be valid (made here and not yet deleted), and one bitmap must not be used by two threads at
// once.
#pragma once

#include "PixelMemory.h"

#include <cstdint>
#include <memory>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using HANDLE = void*;

// Handle types. 0 (nullptr) is "no handle". Bitmaps and palettes are GDI objects, so they convert
// to HGDIOBJ as they do on the original platform.
struct HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};
struct HDC__ {};
struct HWND__ {};
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HBITMAP__*;
using HPALETTE = HPALETTE__*;
using HDC = HDC__*;
using HWND = HWND__*;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;

    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // > 0: rows stored bottom-up; < 0: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Fills pv with the description of a bitmap and returns the number of bytes written, 0 on
// failure. A DIB section fills a whole DIBSECTION when c allows it (rows top-down); a
// device-dependent bitmap fills only the BITMAP part (bmBits 0). With pv null the size that
// would be written is returned.
int GetObjectA(HGDIOBJ h, int c, void* pv);
inline int GetObject(HGDIOBJ h, int c, void* pv) {
    return GetObjectA(h, c, pv);
}

// Copies `lines` scan lines of the bitmap, starting at scan line `start` (scan lines count from
// the bottom row), into `bits`, rows of 32-bit BI_RGB pixels top-down or bottom-up as `info`
// says; its width must equal the bitmap's. The fourth byte is copied as stored. Returns the number
// of lines copied, 0 on failure (any other layout among them).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
// The reverse transfer. Returns the number of lines written.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// A device-dependent bitmap. planes must be 1 and bitCount 32; the pixels are copied, and bits may
// be null (all zero). A width or height of 0 gives a valid empty bitmap; a negative one gives 0.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// A device-dependent 32-bit bitmap (the screen's depth), all zero, whatever the context.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit BI_RGB DIB section with top-down rows (a negative height). The memory is zero and owned
// by the bitmap; *bits receives its address. Fails (0, *bits null) on any other layout, a width or
// height of 0, or more memory than it allows (2 GiB).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Deletes a bitmap; 0 for no handle.
BOOL DeleteObject(HGDIOBJ object);
// The screen context (a 32-bit display). The window argument is ignored. Every GetDC must be
// matched by a ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Access for other platform code (not part of the original interface) ----

// The bitmap with a new size, all zero, of the same kind; its memory is reused when it holds
// exactly as many bytes. The same handle; 0 (the bitmap left as it was) when it is no bitmap, a
// section would become empty, or the memory cannot be had.
HBITMAP GdiReshapeBitmap(HBITMAP bitmap, int width, int height);
// A device-dependent bitmap whose pixels are the `width` x `height` packed 32-bit top-down rows
// at `bits`, memory that `owner` keeps alive: nothing is copied. The bitmap holds `owner` until it
// is deleted, and the memory must not be used by anything else meanwhile.
HBITMAP GdiCreateBitmapOver(int width, int height, BYTE* bits, std::shared_ptr<void> owner);
// Makes a non-empty device-dependent bitmap a DIB section with the same pixels (the two layouts
// are the same bytes). The same handle; 0 when it is no such bitmap.
HBITMAP GdiRetypeAsDIB32(HBITMAP bitmap);
// Deletes a non-empty bitmap and gives its memory to the caller; an empty block, the bitmap left
// as it was, for no handle or an empty bitmap.
TZeroedMemory GdiTakeBitmapMemory(HBITMAP bitmap);

// ---- Owners ----

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
// Owns a bitmap handle and deletes it.
using TGdiBitmapHandle = std::unique_ptr<HBITMAP__, TGdiObjectDeleter>;

// The screen context for one scope.
class TScreenDC {
public:
    TScreenDC() : FDC(GetDC(nullptr)) {}
    ~TScreenDC() { ReleaseDC(nullptr, FDC); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Get() const { return FDC; }

private:
    HDC FDC;
};
