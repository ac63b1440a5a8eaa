#include "Graphics.h"

#include <cstring>
#include <new>

namespace {

// A new bitmap of the given size in the given format, or 0 when it cannot be made.
HBITMAP CreateInFormat(TPixelFormat format, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (format == pfDevice || format == pfCustom)
        return CreateCompatibleBitmap(nullptr, width, height);
    struct {
        BITMAPINFOHEADER Header;
        DWORD Extra[256];
    } info{};
    BITMAPINFOHEADER& h = info.Header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    switch (format) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
        h.biBitCount = format == pf1bit ? 1 : format == pf4bit ? 4 : 8;
        const int count = 1 << h.biBitCount;
        for (int i = 0; i < count; ++i) {
            DWORD v = DWORD(i * 255 / (count - 1));
            info.Extra[i] = v | v << 8 | v << 16;
        }
        break;
    }
    case pf15bit:
        h.biBitCount = 16;
        break;
    case pf16bit:
        h.biBitCount = 16;
        h.biCompression = BI_BITFIELDS;
        info.Extra[0] = 0xF800;
        info.Extra[1] = 0x07E0;
        info.Extra[2] = 0x001F;
        break;
    case pf24bit:
        h.biBitCount = 24;
        break;
    default:
        h.biBitCount = 32;
        break;
    }
    return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                            nullptr, nullptr, 0);
}

} // namespace

TPixelFormat PixelFormatOf(HBITMAP bitmap) {
    TGdiBitmapView view;
    if (!GdiDescribeBitmap(bitmap, view))
        return pfCustom;
    if (!view.IsDIBSection)
        return pfDevice;
    switch (view.BitsPerPixel) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        if (view.Masks[0] == 0x7C00 && view.Masks[1] == 0x03E0 && view.Masks[2] == 0x001F)
            return pf15bit;
        if (view.Masks[0] == 0xF800 && view.Masks[1] == 0x07E0 && view.Masks[2] == 0x001F)
            return pf16bit;
        return pfCustom;
    case 24:
        return pf24bit;
    case 32:
        return view.Compression == BI_RGB ? pf32bit : pfCustom;
    default:
        return pfCustom;
    }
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
    TGdiBitmapView view;
    if (bitmap && GdiDescribeBitmap(bitmap, view)) {
        FWidth = view.Width;
        FHeight = view.Height;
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
    if (format == pfCustom || format == FPixelFormat)
        return;
    FSpare.reset();
    if (FHandle && format == pf32bit && FPixelFormat == pfDevice) {
        // The same bytes in both layouts: the section takes over the memory.
        if (HBITMAP retyped = GdiRetypeAsDIB32(FHandle.get())) {
            FHandle.release(); // deleted by the retype
            FHandle.reset(retyped);
            FPixelFormat = format;
            return;
        }
    }
    if (FHandle) {
        TGdiBitmapHandle converted(CreateInFormat(format, FWidth, FHeight));
        if (!converted)
            throw std::bad_alloc();
        GdiCopyPixels(FHandle.get(), converted.get());
        FHandle = std::move(converted);
    }
    FPixelFormat = format;
}
