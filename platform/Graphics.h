// The platform bitmap: a picture held as a GDI bitmap handle, created on demand, with its size and
// pixel format.
#pragma once

#include "Gdi.h"

enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

class TBitmap {
public:
    TBitmap() = default;
    virtual ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // The bitmap handle. Reading it creates the bitmap when there is none and the size is not
    // empty: a device-dependent bitmap for pfDevice, a DIB section (top-down rows) otherwise.
    // An empty bitmap (width or height 0) has no handle: the result is 0.
    HBITMAP Handle();
    // Takes ownership of a bitmap handle (0 clears); the previous one is deleted. Width, Height and
    // PixelFormat now describe the new bitmap.
    void SetHandle(HBITMAP bitmap);
    // Gives up ownership of the handle and returns it; the bitmap becomes empty.
    HBITMAP ReleaseHandle();
    bool HandleAllocated() const { return bool(FHandle); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the width or the height replaces the bitmap by one of the new size in the same
    // pixel format; its pixels are zero (the old pixels are not carried over). Setting the value
    // it already has does nothing. Negative values count as 0.
    void SetWidth(int width);
    void SetHeight(int height);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // pfDevice and pf32bit hold the same 32-bit rows; pf32bit takes the fourth byte as alpha, so
    // changing between them keeps every byte. The other formats are not held: they are refused
    // (nothing changes).
    void SetPixelFormat(TPixelFormat format);

    // The palette handle of the bitmap. Bitmaps here carry their colours in the DIB colour table
    // and never in a separate palette, so this is always 0.
    HPALETTE Palette() const { return nullptr; }

private:
    void Resize(int width, int height);

    TGdiBitmapHandle FHandle;
    TGdiBitmapHandle FSpare; // the bitmap before a resize, whose memory the next one may reuse
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
};

// The pixel format that describes an existing bitmap handle: pf32bit for a DIB section, pfDevice
// for a device-dependent bitmap, pfCustom for no handle.
TPixelFormat PixelFormatOf(HBITMAP bitmap);
