/*
 * Implements a small set of GDI bitmap calls in plain memory, with 32 bits per pixel and the top
 * row first. A handle points at a heap object that owns its pixel memory from creation until
 * DeleteObject or GdiTakeBitmapMemory ends it. Both DIB transfer calls share one row copier, which
 * translates GDI's bottom-up line numbers. A flag on the object separates DIB sections, whose
 * pixel address callers can get, from other bitmaps; retyping only sets that flag.
 */
#include "Gdi.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The limit itself is allowed: 32768 x 16384 pixels of 4 bytes are exactly 2 GiB and pass.
constexpr std::int64_t MaxPixelBytes = std::int64_t(1) << 31; // 2 GiB

// What a bitmap handle points at.
struct TBitmapObject : HBITMAP__ {
    int Width = 0;
    int Height = 0;
    bool Section = false; // a DIB section: its fourth byte is alpha and its rows are reachable
    TZeroedMemory Memory;

    // Rows follow each other without padding, and row 0 is the top one.
    BYTE* Row(int y) const { return Memory.Data() + std::ptrdiff_t(y) * Width * 4; }
};

// Nothing here checks the kind of object, so a handle must be null or come from this unit's bitmap
// functions and not be deleted yet.
TBitmapObject* ObjectOf(HGDIOBJ handle) {
    return static_cast<TBitmapObject*>(static_cast<HBITMAP__*>(handle));
}

// A new bitmap of that size, all zero; 0 for a negative size, one too large or memory that cannot
// be had.
HBITMAP NewBitmap(int width, int height, bool section) {
    if (width < 0 || height < 0 || std::int64_t(width) * height * 4 > MaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_unique<TBitmapObject>();
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Section = section;
    try {
        bitmap->Memory = TZeroedMemory(std::size_t(width) * std::size_t(height) * 4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return bitmap.release(); // owned by the handle from here on: DeleteObject ends it
}

// Copies rows of `bitmap` (scan lines counted from its bottom) to or from a buffer of `lines`
// 32-bit rows of the layout `info` describes. Returns the number of lines moved.
int Transfer(HBITMAP handle, UINT start, UINT lines, BYTE* buffer, const BITMAPINFO* info,
             bool toBuffer) {
    const TBitmapObject* bitmap = ObjectOf(handle);
    // The width must match exactly because whole rows are copied. Of biHeight only the sign
    // matters, so the buffer must have room for `lines` rows whatever height the header gives.
    if (!bitmap || !buffer || !info || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth != bitmap->Width ||
        lines == 0 || start >= UINT(bitmap->Height))
        return 0;
    const bool bufferTopDown = info->bmiHeader.biHeight < 0;
    const int count = int(std::min<UINT>(lines, UINT(bitmap->Height) - start));
    const std::size_t rowBytes = std::size_t(bitmap->Width) * 4;
    for (int i = 0; i < count; ++i) {
        // With a height of 10 and `start` 2, the first line moved is row 10 - 1 - 2 = 7 from the
        // top. For `lines` 3 it belongs in row 2 of a top-down buffer and in row 0 of a bottom-up
        // one.
        BYTE* own = bitmap->Row(bitmap->Height - 1 - (int(start) + i));
        BYTE* other = buffer + std::ptrdiff_t(bufferTopDown ? int(lines) - 1 - i : i) * rowBytes;
        if (toBuffer)
            std::memcpy(other, own, rowBytes);
        else
            std::memcpy(own, other, rowBytes);
    }
    return count;
}

} // namespace

// A null `pv` asks for the size needed. A section fills a DIBSECTION if `c` has room for one, else
// just the BITMAP part; the return value says which was written.
int GetObjectA(HGDIOBJ h, int c, void* pv) {
    const TBitmapObject* bitmap = ObjectOf(h);
    if (!bitmap)
        return 0;
    const int full = bitmap->Section ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (!pv)
        return full;
    if (c < int(sizeof(BITMAP)))
        return 0;
    BITMAP bm{};
    bm.bmWidth = bitmap->Width;
    bm.bmHeight = bitmap->Height;
    bm.bmWidthBytes = bitmap->Width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    bm.bmBits = bitmap->Section ? bitmap->Memory.Data() : nullptr;
    if (bitmap->Section && c >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = bitmap->Width;
        // Negative height marks the rows as top-down, the layout CreateDIBSection demands.
        ds.dsBmih.biHeight = -bitmap->Height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = 32;
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = DWORD(bitmap->Memory.Size());
        std::memcpy(pv, &ds, sizeof ds);
        return int(sizeof ds);
    }
    std::memcpy(pv, &bm, sizeof bm);
    return int(sizeof bm);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
    return Transfer(bitmap, start, lines, static_cast<BYTE*>(bits), info, true);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT) {
    // Only read from: the transfer goes into the bitmap.
    return Transfer(bitmap, start, lines, static_cast<BYTE*>(const_cast<void*>(bits)), info, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (planes != 1 || bitCount != 32)
        return nullptr;
    HBITMAP made = NewBitmap(width, height, false);
    // `bits` must hold width x height x 4 bytes, top row first; without it the bitmap stays zero.
    if (made && bits)
        std::memcpy(ObjectOf(made)->Memory.Data(), bits, ObjectOf(made)->Memory.Size());
    return made;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return NewBitmap(width, height, false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Cleared first, so that the caller finds null after any refusal below.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB ||
        info->bmiHeader.biPlanes != 1 || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight >= 0)
        return nullptr;
    HBITMAP made = NewBitmap(info->bmiHeader.biWidth, -info->bmiHeader.biHeight, true);
    if (made && bits)
        *bits = ObjectOf(made)->Memory.Data();
    return made;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object)
        return 0;
    // Deleting through the full type also ends the pixel memory the object holds.
    std::unique_ptr<TBitmapObject> ended(ObjectOf(object));
    return 1;
}

HDC GetDC(HWND) {
    // Device contexts carry no state here, so one shared object serves every caller and ReleaseDC
    // has nothing to free.
    static HDC__ screen;
    return &screen;
}

int ReleaseDC(HWND, HDC dc) {
    return dc ? 1 : 0;
}

HBITMAP GdiReshapeBitmap(HBITMAP handle, int width, int height) {
    TBitmapObject* bitmap = ObjectOf(handle);
    if (!bitmap || width < 0 || height < 0 || std::int64_t(width) * height * 4 > MaxPixelBytes ||
        (bitmap->Section && (width == 0 || height == 0)))
        return nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Equal byte counts reuse the block, as when 200 x 100 becomes 100 x 200 (80000 bytes each),
    // and pixel addresses stay valid. Otherwise the block is replaced and addresses must be
    // fetched again. The old pixels are lost either way.
    if (bytes == bitmap->Memory.Size()) {
        if (bytes > 0)
            std::memset(bitmap->Memory.Data(), 0, bytes);
    } else {
        try {
            bitmap->Memory = TZeroedMemory(bytes);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Set only after the memory is there, so a failed allocation leaves the bitmap as it was.
    bitmap->Width = width;
    bitmap->Height = height;
    return handle;
}

// Uses the caller's pixels in place, without copying; `owner` is handed to the memory object along
// with them. The result is not a section, so GetObjectA gives no pixel address until
// GdiRetypeAsDIB32 is called.
HBITMAP GdiCreateBitmapOver(int width, int height, BYTE* bits, std::shared_ptr<void> owner) {
    if (width <= 0 || height <= 0 || !bits || std::int64_t(width) * height * 4 > MaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_unique<TBitmapObject>();
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Memory =
        TZeroedMemory::Over(bits, std::size_t(width) * std::size_t(height) * 4, std::move(owner));
    return bitmap.release(); // owned by the handle from here on: DeleteObject ends it
}

HBITMAP GdiRetypeAsDIB32(HBITMAP handle) {
    TBitmapObject* bitmap = ObjectOf(handle);
    if (!bitmap || bitmap->Section || bitmap->Width <= 0 || bitmap->Height <= 0)
        return nullptr;
    // The handle and pixels stay the same; from now on the fourth byte counts as alpha.
    bitmap->Section = true;
    return handle;
}

TZeroedMemory GdiTakeBitmapMemory(HBITMAP handle) {
    TBitmapObject* bitmap = ObjectOf(handle);
    if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0)
        return {};
    // The memory must be moved out before the object is deleted, or the pixels would go with it.
    // After success the handle is dead; after an empty result from the check above it still
    // belongs to the caller.
    TZeroedMemory memory = std::move(bitmap->Memory);
    DeleteObject(handle);
    return memory;
}
