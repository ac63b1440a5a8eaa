#include "Graphics.h"

#include <cstring>
#include <new>

namespace {

// A header for 32-bit BI_RGB rows, top-down.
void MakeInfo32(BITMAPINFOHEADER& header, int width, int height) {
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
}

// A new bitmap of the given size in the given format, or 0 when it cannot be made.
HBITMAP CreateInFormat(TPixelFormat format, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (format != pf32bit)
        return CreateCompatibleBitmap(nullptr, width, height);
    BITMAPINFO info{};
    MakeInfo32(info.bmiHeader, width, height);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

} // namespace

TPixelFormat PixelFormatOf(HBITMAP bitmap) {
    const int size = GetObject(bitmap, 0, nullptr);
    return size == int(sizeof(DIBSECTION)) ? pf32bit : size != 0 ? pfDevice : pfCustom;
}

TBitmap::~TBitmap() = default;

HBITMAP TBitmap::Handle() {
    if (!FHandle && FWidth > 0 && FHeight > 0) {
        if (FSpare) {
            if (HBITMAP reshaped = GdiReshapeBitmap(FSpare.get(), FWidth, FHeight)) {
                FSpare.release(); // deleted by the reshape
                FHandle.reset(reshaped);
                return FHandle.get();
            }
            FSpare.reset();
        }
        FHandle.reset(CreateInFormat(FPixelFormat, FWidth, FHeight));
        if (!FHandle)
            throw std::bad_alloc(); // the picture is too large for the memory at hand
    }
    return FHandle.get();
}

void TBitmap::SetHandle(HBITMAP bitmap) {
    if (bitmap == FHandle.get())
        return;
    FSpare.reset();
    FHandle.reset(bitmap);
    BITMAP described{};
    if (bitmap && GetObject(bitmap, sizeof described, &described)) {
        FWidth = described.bmWidth;
        FHeight = described.bmHeight;
        FPixelFormat = PixelFormatOf(bitmap);
    } else {
        FWidth = 0;
        FHeight = 0;
    }
}

HBITMAP TBitmap::ReleaseHandle() {
    FSpare.reset();
    FWidth = 0;
    FHeight = 0;
    return FHandle.release();
}

void TBitmap::SetWidth(int width) {
    if (width < 0)
        width = 0;
    if (width != FWidth)
        Resize(width, FHeight);
}

void TBitmap::SetHeight(int height) {
    if (height < 0)
        height = 0;
    if (height != FHeight)
        Resize(FWidth, height);
}

void TBitmap::Resize(int width, int height) {
    // The new bitmap is made when the handle is next asked for, from the memory of the old one
    // when the sizes allow.
    if (FHandle)
        FSpare = std::move(FHandle);
    if (width == 0 || height == 0)
        FSpare.reset();
    FWidth = width;
    FHeight = height;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if ((format != pfDevice && format != pf32bit) || format == FPixelFormat)
        return;
    FSpare.reset();
    if (FHandle && format == pf32bit && GdiRetypeAsDIB32(FHandle.get())) {
        FPixelFormat = format; // the same bytes in both layouts
        return;
    }
    if (FHandle) {
        TGdiBitmapHandle converted(CreateInFormat(format, FWidth, FHeight));
        if (!converted)
            throw std::bad_alloc();
        BITMAPINFO info{};
        MakeInfo32(info.bmiHeader, FWidth, FHeight);
        TZeroedMemory rows(std::size_t(FWidth) * std::size_t(FHeight) * 4);
        TScreenDC screen;
        GetDIBits(screen.Get(), FHandle.get(), 0, UINT(FHeight), rows.Data(), &info,
                  DIB_RGB_COLORS);
        SetDIBits(screen.Get(), converted.get(), 0, UINT(FHeight), rows.Data(), &info,
                  DIB_RGB_COLORS);
        FHandle = std::move(converted);
    }
    FPixelFormat = format;
}
