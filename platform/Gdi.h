// A small stand-in for the Windows graphics device interface, as much of it as this program
// uses: device-dependent bitmaps and DIB sections, memory device contexts that a bitmap is
// selected into, the screen context, the description call and whole-image transfers.
//
// Handles are keys into one process-wide table guarded by a mutex, so every call may be made from
// any thread. A stale or foreign handle is refused (the call fails) instead of being dereferenced.
// The pixels themselves are not guarded: two threads must not write the same bitmap at once.
//
// Device-dependent bitmaps are kept as 32-bit BGRA rows, top-down, without gaps, so that other
// platform code can draw into them through GdiDescribeBitmap.
#pragma once

#include "PixelMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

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

// The header is followed by the three colour masks (BI_BITFIELDS) or the colour table (1, 4 and
// 8 bits per pixel). A caller that needs more than one entry provides a larger block that starts
// with this layout, e.g. TBitmapInfo256.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct TBitmapInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Fills pv with the description of a bitmap and returns the number of bytes written, 0 on
// failure. A DIB section fills a whole DIBSECTION when c allows it (dsBmih.biHeight keeps the
// sign it was created with); a device-dependent bitmap fills only the BITMAP part (bmBits 0). With
// pv null the size that would be written is returned.
int GetObjectA(HGDIOBJ h, int c, void* pv);
inline int GetObject(HGDIOBJ h, int c, void* pv) {
    return GetObjectA(h, c, pv);
}

// Copies `lines` scan lines of the bitmap, starting at scan line `start` (scan lines count from
// the bottom row), into `bits` in the layout that `info` describes: 32, 24 or 16 bits with BI_RGB,
// 16 or 32 with BI_BITFIELDS, or 1, 4, 8 with a colour table (written into `info`). With `bits`
// null and biBitCount 0, fills the header with the bitmap's own layout instead. The width in the
// header must equal the bitmap's. Returns the number of lines copied, 0 on failure.
// The fourth byte of a 32-bit result is the stored fourth byte for a 32-bit BI_RGB source or a
// device-dependent bitmap, and 255 for every source without one.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
// The reverse transfer: converts the given rows into the bitmap's own format. Colours that a
// palette bitmap cannot hold go to the nearest entry. Returns the number of lines written.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// A device-dependent bitmap. planes must be 1; bitCount 24 or 32 (rows in `bits` are padded to an
// even number of bytes, as the original call expects). The pixels are copied; bits may be null
// (all zero). A width or height of 0 gives a valid empty bitmap; a negative one gives 0.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// A device-dependent 32-bit bitmap (the screen's depth), all zero, whatever the context.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 1, 4, 8, 16, 24 or 32 bits (BI_RGB, or BI_BITFIELDS for 16 and 32). The memory
// is zero and owned by the bitmap; *bits receives its address (the first stored row). The section
// handle and offset are recorded only. Fails (0, *bits null) on a layout it does not know, a
// width of 0 or less, a height of 0, or more memory than it allows (2 GiB).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// A memory device context. It starts with a 1 x 1 stock bitmap selected, which SelectObject
// returns the first time so that the usual "select, draw, select back" works.
HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap into a memory context and returns the one selected before, or 0 when the
// context or bitmap is not valid or the bitmap is selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteDC(HDC dc);
// Deletes a bitmap. Fails (returns 0) for a bitmap still selected into a context,
// for the stock bitmap and for a handle that is not (or no longer) valid.
BOOL DeleteObject(HGDIOBJ object);
// The screen context (a 32-bit display). The window argument is ignored. Every GetDC must be
// matched by a ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Access for other platform code (not part of the original interface) ----

// Where a bitmap's pixels live and how they are laid out.
struct TGdiBitmapView {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    bool IsDIBSection = false; // false: a device-dependent bitmap (32-bit BGRA, top-down)
    bool TopDown = true;       // the first stored row is the top row of the picture
    DWORD Compression = BI_RGB;
    DWORD Masks[3] = {0, 0, 0};      // red, green, blue masks of 16 and 32-bit layouts
    int Stride = 0;                  // bytes from one stored row to the next
    BYTE* Bits = nullptr;            // the first stored row; null for an empty bitmap
    std::vector<RGBQUAD> ColorTable; // 1, 4 and 8 bits per pixel

    // Address of row y counted from the top of the picture.
    BYTE* Row(int y) const { return Bits + std::ptrdiff_t(TopDown ? y : Height - 1 - y) * Stride; }
};

// Describes a bitmap; false for a handle that is not a valid bitmap. The pointer stays valid
// until the bitmap is deleted.
bool GdiDescribeBitmap(HBITMAP bitmap, TGdiBitmapView& view);
// The bitmap selected into a memory context (the stock bitmap of a fresh one), or 0.
HBITMAP GdiSelectedBitmap(HDC dc);
// True when the handle names a live bitmap.
bool GdiIsBitmap(HGDIOBJ object);
// Copies the picture of one bitmap into another of the same width and height, converting it into
// the target's format (the rules of GetDIBits and SetDIBits for the fourth byte and palettes).
// False when either handle is not a bitmap or the sizes differ.
bool GdiCopyPixels(HBITMAP from, HBITMAP to);

// A bitmap of the same kind and format as `bitmap` (a DIB section keeps its row order and colour
// table) but of a new size, all zero. When it needs exactly as many bytes, it takes over the memory
// of `bitmap` instead of asking the system for more. `bitmap` is deleted on success; on failure
// (0: not a bitmap, selected into a context, or no memory) it is left as it was.
HBITMAP GdiReshapeBitmap(HBITMAP bitmap, int width, int height);

// A device-dependent bitmap whose pixels are the `width` x `height` packed 32-bit top-down rows
// at `bits`, memory that `owner` keeps alive: nothing is copied. The bitmap holds `owner` until it
// is deleted, and the memory must not be used by anything else meanwhile.
HBITMAP GdiCreateBitmapOver(int width, int height, BYTE* bits, std::shared_ptr<void> owner);
// Turns a device-dependent bitmap into a 32-bit top-down BI_RGB DIB section with the same pixels,
// taking over its memory (the two layouts are the same bytes). On success the old handle is
// deleted and the new one returned; 0 (the bitmap left as it was) when it is not such a bitmap,
// is selected into a context or is being used elsewhere at the moment.
HBITMAP GdiRetypeAsDIB32(HBITMAP bitmap);
// Deletes a 32-bit top-down bitmap without row padding (a device-dependent bitmap or a BI_RGB
// section) and gives its memory to the caller. An empty block, the bitmap left as it was, when it
// is not such a bitmap, is selected into a context or is being used elsewhere at the moment.
TZeroedMemory GdiTakeBitmapMemory(HBITMAP bitmap);

// ---- Owners ----

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct TGdiDCDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
// Owns a bitmap handle and deletes it.
using TGdiBitmapHandle = std::unique_ptr<HBITMAP__, TGdiObjectDeleter>;
// Owns a memory device context and deletes it.
using TGdiDCHandle = std::unique_ptr<HDC__, TGdiDCDeleter>;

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

// Selects an object into a context for one scope and selects the previous one back.
class TGdiSelection {
public:
    TGdiSelection(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
    ~TGdiSelection() {
        if (FOld)
            SelectObject(FDC, FOld);
    }
    TGdiSelection(const TGdiSelection&) = delete;
    TGdiSelection& operator=(const TGdiSelection&) = delete;
    bool Ok() const { return FOld != nullptr; }

private:
    HDC FDC;
    HGDIOBJ FOld;
};
