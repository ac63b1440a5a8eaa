#include "Gdi.h"

#include "PixelMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

constexpr std::int64_t MaxPixelBytes = std::int64_t(1) << 31; // 2 GiB

// How one stored pixel row is laid out.
struct TLayout {
    int BitsPerPixel = 32;
    bool HasAlpha = true; // the fourth byte of a 32-bit pixel is carried as alpha
    DWORD Masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<RGBQUAD> Colors;
};

struct TBitmapObject {
    int Width = 0;
    int Height = 0;
    bool Dib = false;
    bool TopDown = true;
    bool Stock = false;
    DWORD Compression = BI_RGB;
    int Stride = 0;
    TLayout Layout;
    BITMAPINFOHEADER Header{};
    HANDLE Section = nullptr;
    DWORD Offset = 0;
    TZeroedMemory Memory;
    HDC SelectedInto = nullptr;

    BYTE* Row(int y) const {
        return Memory.Data() + std::ptrdiff_t(TopDown ? y : Height - 1 - y) * Stride;
    }
};
using TBitmapRef = std::shared_ptr<TBitmapObject>;

struct TDCObject {
    bool Screen = false;
    HBITMAP Selected = nullptr;
};

// The handle table. Handles are plain numbers shown as pointers; they are never dereferenced.
class TGdiTable {
public:
    TGdiTable() {
        auto stock = std::make_shared<TBitmapObject>();
        stock->Width = 1;
        stock->Height = 1;
        stock->Stride = 4;
        stock->Stock = true;
        stock->Memory = TZeroedMemory(4);
        FStock = static_cast<HBITMAP>(AddBitmapLocked(std::move(stock)));
    }

    std::mutex Mutex;

    HBITMAP AddBitmap(TBitmapRef bitmap) {
        std::lock_guard lock(Mutex);
        return static_cast<HBITMAP>(AddBitmapLocked(std::move(bitmap)));
    }
    TBitmapRef FindBitmap(HGDIOBJ object) {
        std::lock_guard lock(Mutex);
        return FindBitmapLocked(object);
    }
    TBitmapRef FindBitmapLocked(HGDIOBJ object) {
        auto it = FBitmaps.find(Key(object));
        return it == FBitmaps.end() ? nullptr : it->second;
    }
    HDC AddDC(bool screen) {
        std::lock_guard lock(Mutex);
        auto dc = std::make_shared<TDCObject>();
        dc->Screen = screen;
        if (!screen)
            dc->Selected = FStock;
        auto key = NextKey();
        FDCs.emplace(key, std::move(dc));
        return reinterpret_cast<HDC>(key);
    }
    std::shared_ptr<TDCObject> FindDCLocked(HDC dc) {
        auto it = FDCs.find(reinterpret_cast<std::uintptr_t>(dc));
        return it == FDCs.end() ? nullptr : it->second;
    }
    bool RemoveDCLocked(HDC dc) { return FDCs.erase(reinterpret_cast<std::uintptr_t>(dc)) != 0; }
    bool RemoveBitmapLocked(HGDIOBJ object) { return FBitmaps.erase(Key(object)) != 0; }
    HBITMAP Stock() const { return FStock; }
    HGDIOBJ AddBitmapLocked(TBitmapRef bitmap) {
        auto key = NextKey();
        FBitmaps.emplace(key, std::move(bitmap));
        return reinterpret_cast<HGDIOBJ>(key);
    }

private:
    static std::uintptr_t Key(HGDIOBJ object) { return reinterpret_cast<std::uintptr_t>(object); }
    std::uintptr_t NextKey() {
        FNext += 16;
        return FNext;
    }

    std::uintptr_t FNext = 0x10000;
    std::unordered_map<std::uintptr_t, TBitmapRef> FBitmaps;
    std::unordered_map<std::uintptr_t, std::shared_ptr<TDCObject>> FDCs;
    HBITMAP FStock = nullptr;
};

TGdiTable& Table() {
    static TGdiTable table;
    return table;
}

int StrideOf(int width, int bitsPerPixel) {
    return int(((std::int64_t(width) * bitsPerPixel + 31) & ~std::int64_t(31)) / 8);
}

// ---- pixel rows <-> 32-bit BGRA ----

struct TChannel {
    int Shift = 0;
    DWORD Max = 0; // largest value of the channel after shifting
};

TChannel ChannelOf(DWORD mask) {
    TChannel c;
    if (mask == 0)
        return c;
    c.Shift = std::countr_zero(mask);
    c.Max = mask >> c.Shift;
    return c;
}

BYTE Expand(DWORD pixel, TChannel c) {
    if (c.Max == 0)
        return 0;
    DWORD v = (pixel >> c.Shift) & c.Max;
    return BYTE((v * 255 + c.Max / 2) / c.Max);
}

DWORD Compress(BYTE value, TChannel c) {
    if (c.Max == 0)
        return 0;
    return ((DWORD(value) * c.Max + 127) / 255) << c.Shift;
}

std::uint32_t PackBGRA(BYTE b, BYTE g, BYTE r, BYTE a) {
    return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16 |
           std::uint32_t(a) << 24;
}

void ReadRow(const TLayout& layout, const BYTE* row, std::uint32_t* out, int width) {
    switch (layout.BitsPerPixel) {
    case 32:
        if (layout.HasAlpha) {
            std::memcpy(out, row, std::size_t(width) * 4);
        } else {
            TChannel r = ChannelOf(layout.Masks[0]), g = ChannelOf(layout.Masks[1]),
                     b = ChannelOf(layout.Masks[2]);
            for (int x = 0; x < width; ++x) {
                DWORD p;
                std::memcpy(&p, row + 4 * x, 4);
                out[x] = PackBGRA(Expand(p, b), Expand(p, g), Expand(p, r), 255);
            }
        }
        return;
    case 24:
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = PackBGRA(row[0], row[1], row[2], 255);
        return;
    case 16: {
        TChannel r = ChannelOf(layout.Masks[0]), g = ChannelOf(layout.Masks[1]),
                 b = ChannelOf(layout.Masks[2]);
        for (int x = 0; x < width; ++x) {
            DWORD p = DWORD(row[2 * x]) | DWORD(row[2 * x + 1]) << 8;
            out[x] = PackBGRA(Expand(p, b), Expand(p, g), Expand(p, r), 255);
        }
        return;
    }
    default: { // 1, 4, 8 bits: indexes into the colour table
        const int bpp = layout.BitsPerPixel;
        const int perByte = 8 / bpp;
        const unsigned mask = (1u << bpp) - 1;
        for (int x = 0; x < width; ++x) {
            unsigned shift = unsigned((perByte - 1 - x % perByte) * bpp);
            unsigned index = (row[x / perByte] >> shift) & mask;
            RGBQUAD c = index < layout.Colors.size() ? layout.Colors[index] : RGBQUAD{0, 0, 0, 0};
            out[x] = PackBGRA(c.rgbBlue, c.rgbGreen, c.rgbRed, 255);
        }
        return;
    }
    }
}

unsigned NearestColor(const std::vector<RGBQUAD>& colors, std::uint32_t pixel) {
    int b = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), r = int(pixel >> 16 & 0xFF);
    unsigned best = 0;
    int bestDistance = 1 << 30;
    for (unsigned i = 0; i < colors.size(); ++i) {
        int db = colors[i].rgbBlue - b, dg = colors[i].rgbGreen - g, dr = colors[i].rgbRed - r;
        int d = db * db + dg * dg + dr * dr;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

void WriteRow(const TLayout& layout, BYTE* row, const std::uint32_t* in, int width) {
    switch (layout.BitsPerPixel) {
    case 32:
        if (layout.HasAlpha) {
            std::memcpy(row, in, std::size_t(width) * 4);
        } else {
            TChannel r = ChannelOf(layout.Masks[0]), g = ChannelOf(layout.Masks[1]),
                     b = ChannelOf(layout.Masks[2]);
            for (int x = 0; x < width; ++x) {
                std::uint32_t s = in[x];
                DWORD p =
                    Compress(BYTE(s >> 16), r) | Compress(BYTE(s >> 8), g) | Compress(BYTE(s), b);
                std::memcpy(row + 4 * x, &p, 4);
            }
        }
        return;
    case 24:
        for (int x = 0; x < width; ++x, row += 3) {
            std::uint32_t s = in[x];
            row[0] = BYTE(s);
            row[1] = BYTE(s >> 8);
            row[2] = BYTE(s >> 16);
        }
        return;
    case 16: {
        TChannel r = ChannelOf(layout.Masks[0]), g = ChannelOf(layout.Masks[1]),
                 b = ChannelOf(layout.Masks[2]);
        for (int x = 0; x < width; ++x) {
            std::uint32_t s = in[x];
            DWORD p = Compress(BYTE(s >> 16), r) | Compress(BYTE(s >> 8), g) | Compress(BYTE(s), b);
            row[2 * x] = BYTE(p);
            row[2 * x + 1] = BYTE(p >> 8);
        }
        return;
    }
    default: {
        const int bpp = layout.BitsPerPixel;
        const int perByte = 8 / bpp;
        const unsigned mask = (1u << bpp) - 1;
        for (int x = 0; x < width; ++x) {
            unsigned shift = unsigned((perByte - 1 - x % perByte) * bpp);
            unsigned index = NearestColor(layout.Colors, in[x]) & mask;
            BYTE& target = row[x / perByte];
            target = BYTE((target & ~(mask << shift)) | (index << shift));
        }
        return;
    }
    }
}

std::vector<RGBQUAD> GreyPalette(int bitsPerPixel) {
    const int count = 1 << bitsPerPixel;
    std::vector<RGBQUAD> colors(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        BYTE v = BYTE(i * 255 / (count - 1));
        colors[std::size_t(i)] = RGBQUAD{v, v, v, 0};
    }
    return colors;
}

// The layout a BITMAPINFO describes, or false when it is not one we know. The masks of
// BI_BITFIELDS follow the 40-byte header; the colour table follows the header of biSize bytes.
bool LayoutOfInfo(const BITMAPINFO* info, UINT usage, TLayout& layout, DWORD& compression) {
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    layout = TLayout{};
    layout.BitsPerPixel = h.biBitCount;
    compression = h.biCompression;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8: {
        if (compression != BI_RGB || usage != DIB_RGB_COLORS)
            return false;
        const DWORD full = 1u << h.biBitCount;
        const DWORD count = h.biClrUsed == 0 ? full : std::min<DWORD>(h.biClrUsed, full);
        layout.Colors.resize(count);
        std::memcpy(layout.Colors.data(), base + h.biSize, count * sizeof(RGBQUAD));
        layout.HasAlpha = false;
        return true;
    }
    case 16:
    case 32:
        if (compression == BI_BITFIELDS) {
            std::memcpy(layout.Masks, base + sizeof(BITMAPINFOHEADER), sizeof layout.Masks);
            if (!layout.Masks[0] || !layout.Masks[1] || !layout.Masks[2])
                return false;
            layout.HasAlpha = false;
            return true;
        }
        if (compression != BI_RGB)
            return false;
        if (h.biBitCount == 16) {
            layout.Masks[0] = 0x7C00;
            layout.Masks[1] = 0x03E0;
            layout.Masks[2] = 0x001F;
            layout.HasAlpha = false;
        }
        return true;
    case 24:
        layout.HasAlpha = false;
        return compression == BI_RGB;
    default:
        return false;
    }
}

TBitmapRef NewBitmap(int width, int height, int stride, std::int64_t bytes) {
    if (bytes > MaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_shared<TBitmapObject>();
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Stride = stride;
    try {
        bitmap->Memory = TZeroedMemory(std::size_t(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return bitmap;
}

TBitmapRef NewDeviceBitmap(int width, int height) {
    if (width < 0 || height < 0)
        return nullptr;
    const int stride = width * 4;
    return NewBitmap(width, height, width > 0 && height > 0 ? stride : 0,
                     std::int64_t(width) * height * 4);
}

// Copies rows of `bitmap` (scan lines counted from its bottom) to or from a buffer of `lines`
// rows laid out as `layout`, top-down or bottom-up. Returns the number of lines moved.
int Transfer(const TBitmapObject& bitmap, UINT start, UINT lines, BYTE* buffer, bool bufferTopDown,
             int bufferStride, const TLayout& layout, bool toBuffer) {
    if (lines == 0 || start >= UINT(bitmap.Height))
        return 0;
    const int count = int(std::min<UINT>(lines, UINT(bitmap.Height) - start));
    const int width = bitmap.Width;
    const bool direct = bitmap.Layout.BitsPerPixel == 32 && bitmap.Layout.HasAlpha &&
                        layout.BitsPerPixel == 32 && layout.HasAlpha;
    std::vector<std::uint32_t> scratch(direct ? 0 : std::size_t(width));
    for (int i = 0; i < count; ++i) {
        const int scan = int(start) + i;
        BYTE* own = bitmap.Row(bitmap.Height - 1 - scan);
        const int bufferRow = bufferTopDown ? int(lines) - 1 - i : i;
        BYTE* other = buffer + std::ptrdiff_t(bufferRow) * bufferStride;
        if (direct) {
            if (toBuffer)
                std::memcpy(other, own, std::size_t(width) * 4);
            else
                std::memcpy(own, other, std::size_t(width) * 4);
        } else if (toBuffer) {
            ReadRow(bitmap.Layout, own, scratch.data(), width);
            WriteRow(layout, other, scratch.data(), width);
        } else {
            ReadRow(layout, other, scratch.data(), width);
            WriteRow(bitmap.Layout, own, scratch.data(), width);
        }
    }
    return count;
}

} // namespace

int GetObjectA(HGDIOBJ h, int c, void* pv) {
    TBitmapRef bitmap = Table().FindBitmap(h);
    if (!bitmap)
        return 0;
    const int full = bitmap->Dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (!pv)
        return full;
    if (c < int(sizeof(BITMAP)))
        return 0;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = bitmap->Width;
    bm.bmHeight = bitmap->Height;
    bm.bmWidthBytes = bitmap->Dib ? bitmap->Stride : bitmap->Width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(bitmap->Layout.BitsPerPixel);
    bm.bmBits = bitmap->Dib ? bitmap->Memory.Data() : nullptr;
    if (bitmap->Dib && c >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = bitmap->Header;
        if (bitmap->Compression == BI_BITFIELDS)
            std::memcpy(ds.dsBitfields, bitmap->Layout.Masks, sizeof ds.dsBitfields);
        ds.dshSection = bitmap->Section;
        ds.dsOffset = bitmap->Offset;
        std::memcpy(pv, &ds, sizeof ds);
        return int(sizeof ds);
    }
    std::memcpy(pv, &bm, sizeof bm);
    return int(sizeof bm);
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
    TBitmapRef bitmap = Table().FindBitmap(handle);
    if (!bitmap || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits && h.biBitCount == 0) {
        h.biWidth = bitmap->Width;
        h.biHeight = bitmap->Height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bitmap->Layout.BitsPerPixel);
        h.biCompression = bitmap->Compression;
        h.biSizeImage = DWORD(StrideOf(bitmap->Width, h.biBitCount)) * DWORD(bitmap->Height);
        return std::max(bitmap->Height, 1);
    }
    if (h.biWidth != bitmap->Width || usage != DIB_RGB_COLORS)
        return 0;
    // Colour table and masks of the result are ours to choose; write them into the header block.
    BYTE* base = reinterpret_cast<BYTE*>(info);
    if (h.biBitCount <= 8 && h.biBitCount != 0) {
        const int full = 1 << h.biBitCount;
        std::vector<RGBQUAD> colors = bitmap->Layout.BitsPerPixel <= 8 &&
                                              bitmap->Layout.BitsPerPixel <= h.biBitCount &&
                                              !bitmap->Layout.Colors.empty()
                                          ? bitmap->Layout.Colors
                                          : GreyPalette(h.biBitCount);
        colors.resize(std::size_t(full), RGBQUAD{0, 0, 0, 0});
        std::memcpy(base + h.biSize, colors.data(), colors.size() * sizeof(RGBQUAD));
        h.biClrUsed = 0;
    } else if (h.biCompression == BI_BITFIELDS) {
        DWORD* masks = reinterpret_cast<DWORD*>(base + sizeof(BITMAPINFOHEADER));
        if (!masks[0] || !masks[1] || !masks[2]) {
            const DWORD m16[3] = {0xF800, 0x07E0, 0x001F}, m32[3] = {0xFF0000, 0xFF00, 0xFF};
            std::memcpy(masks, h.biBitCount == 16 ? m16 : m32, sizeof m16);
        }
    }
    TLayout layout;
    DWORD compression = 0;
    if (!LayoutOfInfo(info, usage, layout, compression))
        return 0;
    const int stride = StrideOf(bitmap->Width, layout.BitsPerPixel);
    h.biSizeImage = DWORD(stride) * lines;
    if (!bits)
        return int(std::min<UINT>(lines, UINT(bitmap->Height)));
    return Transfer(*bitmap, start, lines, static_cast<BYTE*>(bits), h.biHeight < 0, stride, layout,
                    true);
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    TBitmapRef bitmap = Table().FindBitmap(handle);
    if (!bitmap || !bits || bitmap->Stock)
        return 0;
    TLayout layout;
    DWORD compression = 0;
    if (!LayoutOfInfo(info, usage, layout, compression) || info->bmiHeader.biWidth != bitmap->Width)
        return 0;
    const int stride = StrideOf(bitmap->Width, layout.BitsPerPixel);
    return Transfer(*bitmap, start, lines, const_cast<BYTE*>(static_cast<const BYTE*>(bits)),
                    info->bmiHeader.biHeight < 0, stride, layout, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (planes != 1 || (bitCount != 24 && bitCount != 32))
        return nullptr;
    TBitmapRef bitmap = NewDeviceBitmap(width, height);
    if (!bitmap)
        return nullptr;
    if (bits && width > 0 && height > 0) {
        const std::size_t sourceStride = (std::size_t(width) * bitCount + 15) / 16 * 2;
        const BYTE* source = static_cast<const BYTE*>(bits);
        TLayout layout;
        layout.BitsPerPixel = int(bitCount);
        layout.HasAlpha = bitCount == 32;
        for (int y = 0; y < height; ++y)
            ReadRow(layout, source + y * sourceStride,
                    reinterpret_cast<std::uint32_t*>(bitmap->Row(y)), width);
    }
    return Table().AddBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    TBitmapRef bitmap = NewDeviceBitmap(width, height);
    return bitmap ? Table().AddBitmap(std::move(bitmap)) : nullptr;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    if (bits)
        *bits = nullptr;
    TLayout layout;
    DWORD compression = 0;
    if (!LayoutOfInfo(info, usage, layout, compression))
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int stride = StrideOf(width, layout.BitsPerPixel);
    TBitmapRef bitmap = NewBitmap(width, height, stride, std::int64_t(stride) * height);
    if (!bitmap)
        return nullptr;
    bitmap->Dib = true;
    bitmap->TopDown = h.biHeight < 0;
    bitmap->Compression = compression;
    bitmap->Layout = std::move(layout);
    bitmap->Header = h;
    bitmap->Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->Header.biSizeImage = DWORD(std::int64_t(stride) * height);
    bitmap->Section = section;
    bitmap->Offset = offset;
    if (bits)
        *bits = bitmap->Memory.Data();
    return Table().AddBitmap(std::move(bitmap));
}

HDC CreateCompatibleDC(HDC) {
    return Table().AddDC(false);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    auto context = table.FindDCLocked(dc);
    TBitmapRef bitmap = table.FindBitmapLocked(object);
    if (!context || context->Screen || !bitmap)
        return nullptr;
    HBITMAP previous = context->Selected;
    HBITMAP next = static_cast<HBITMAP>(object);
    if (previous == next)
        return previous;
    if (!bitmap->Stock && bitmap->SelectedInto && bitmap->SelectedInto != dc)
        return nullptr;
    if (TBitmapRef old = table.FindBitmapLocked(previous); old && !old->Stock)
        old->SelectedInto = nullptr;
    if (!bitmap->Stock)
        bitmap->SelectedInto = dc;
    context->Selected = next;
    return previous;
}

BOOL DeleteDC(HDC dc) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    auto context = table.FindDCLocked(dc);
    if (!context || context->Screen)
        return 0;
    if (TBitmapRef bitmap = table.FindBitmapLocked(context->Selected); bitmap && !bitmap->Stock)
        bitmap->SelectedInto = nullptr;
    table.RemoveDCLocked(dc);
    return 1;
}

BOOL DeleteObject(HGDIOBJ object) {
    TGdiTable& table = Table();
    TBitmapRef doomed; // freed after the lock is let go
    {
        std::lock_guard lock(table.Mutex);
        doomed = table.FindBitmapLocked(object);
        if (!doomed || doomed->Stock || doomed->SelectedInto)
            return 0;
        table.RemoveBitmapLocked(object);
    }
    return 1;
}

HDC GetDC(HWND) {
    return Table().AddDC(true);
}

int ReleaseDC(HWND, HDC dc) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    auto context = table.FindDCLocked(dc);
    if (!context || !context->Screen)
        return 0;
    table.RemoveDCLocked(dc);
    return 1;
}

bool GdiDescribeBitmap(HBITMAP handle, TGdiBitmapView& view) {
    TBitmapRef bitmap = Table().FindBitmap(handle);
    if (!bitmap)
        return false;
    view = TGdiBitmapView{};
    view.Width = bitmap->Width;
    view.Height = bitmap->Height;
    view.BitsPerPixel = bitmap->Layout.BitsPerPixel;
    view.IsDIBSection = bitmap->Dib;
    view.TopDown = bitmap->TopDown;
    view.Compression = bitmap->Compression;
    if (bitmap->Layout.BitsPerPixel == 16 || bitmap->Layout.BitsPerPixel == 32)
        std::memcpy(view.Masks, bitmap->Layout.Masks, sizeof view.Masks);
    view.Stride = bitmap->Stride;
    view.Bits = bitmap->Memory.Size() ? bitmap->Memory.Data() : nullptr;
    view.ColorTable = bitmap->Layout.Colors;
    return true;
}

HBITMAP GdiSelectedBitmap(HDC dc) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    auto context = table.FindDCLocked(dc);
    return context ? context->Selected : nullptr;
}

bool GdiIsBitmap(HGDIOBJ object) {
    return Table().FindBitmap(object) != nullptr;
}

bool GdiCopyPixels(HBITMAP from, HBITMAP to) {
    TBitmapRef source = Table().FindBitmap(from);
    TBitmapRef target = Table().FindBitmap(to);
    if (!source || !target || target->Stock || source->Width != target->Width ||
        source->Height != target->Height)
        return false;
    const int width = source->Width;
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(width));
    for (int y = 0; y < source->Height; ++y) {
        ReadRow(source->Layout, source->Row(y), scratch.data(), width);
        WriteRow(target->Layout, target->Row(y), scratch.data(), width);
    }
    return true;
}

HBITMAP GdiReshapeBitmap(HBITMAP handle, int width, int height) {
    TGdiTable& table = Table();
    TBitmapRef old = table.FindBitmap(handle);
    if (!old || old->Stock || old->SelectedInto || width < 0 || height < 0)
        return nullptr;
    if (old->Dib && (width == 0 || height == 0))
        return nullptr;
    const int stride = old->Dib ? StrideOf(width, old->Layout.BitsPerPixel)
                                : (width > 0 && height > 0 ? width * 4 : 0);
    const std::int64_t bytes = std::int64_t(stride) * height;
    if (bytes > MaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_shared<TBitmapObject>();
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Stride = stride;
    bitmap->Dib = old->Dib;
    bitmap->TopDown = old->TopDown;
    bitmap->Compression = old->Compression;
    bitmap->Layout = old->Layout;
    bitmap->Header = old->Header;
    bitmap->Header.biWidth = width;
    bitmap->Header.biHeight = old->TopDown ? -height : height;
    bitmap->Header.biSizeImage = DWORD(bytes);
    bool adopted = false;
    {
        std::lock_guard lock(table.Mutex);
        // Take the memory only while nobody else can reach the old bitmap any more.
        if (!table.FindBitmapLocked(handle) || old->SelectedInto)
            return nullptr;
        if (std::size_t(bytes) == old->Memory.Size() && old.use_count() <= 2) {
            table.RemoveBitmapLocked(handle);
            bitmap->Memory = std::move(old->Memory);
            adopted = true;
        }
    }
    if (adopted) {
        if (bytes > 0)
            std::memset(bitmap->Memory.Data(), 0, std::size_t(bytes));
    } else {
        try {
            bitmap->Memory = TZeroedMemory(std::size_t(bytes));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        DeleteObject(handle);
    }
    return table.AddBitmap(std::move(bitmap));
}

HBITMAP GdiCreateBitmapOver(int width, int height, BYTE* bits, std::shared_ptr<void> owner) {
    if (width <= 0 || height <= 0 || !bits || std::int64_t(width) * height * 4 > MaxPixelBytes)
        return nullptr;
    auto bitmap = std::make_shared<TBitmapObject>();
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Stride = width * 4;
    bitmap->Memory =
        TZeroedMemory::Over(bits, std::size_t(width) * std::size_t(height) * 4, std::move(owner));
    return Table().AddBitmap(std::move(bitmap));
}

HBITMAP GdiRetypeAsDIB32(HBITMAP handle) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    TBitmapRef old = table.FindBitmapLocked(handle);
    // Only while nobody else can reach the old bitmap: the table and `old` hold the references.
    if (!old || old->Stock || old->Dib || old->SelectedInto || old.use_count() > 2 ||
        old->Width <= 0 || old->Height <= 0)
        return nullptr;
    auto bitmap = std::make_shared<TBitmapObject>();
    bitmap->Width = old->Width;
    bitmap->Height = old->Height;
    bitmap->Stride = old->Stride;
    bitmap->Dib = true;
    bitmap->TopDown = true;
    bitmap->Compression = BI_RGB;
    bitmap->Layout = TLayout{}; // 32 bits, the fourth byte kept: as CreateDIBSection makes it
    BITMAPINFOHEADER& h = bitmap->Header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = old->Width;
    h.biHeight = -old->Height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(std::int64_t(old->Stride) * old->Height);
    bitmap->Memory = std::move(old->Memory);
    table.RemoveBitmapLocked(handle);
    return static_cast<HBITMAP>(table.AddBitmapLocked(std::move(bitmap)));
}

TZeroedMemory GdiTakeBitmapMemory(HBITMAP handle) {
    TGdiTable& table = Table();
    std::lock_guard lock(table.Mutex);
    TBitmapRef bitmap = table.FindBitmapLocked(handle);
    if (!bitmap || bitmap->Stock || bitmap->SelectedInto || bitmap.use_count() > 2 ||
        bitmap->Layout.BitsPerPixel != 32 || !bitmap->TopDown || bitmap->Compression != BI_RGB ||
        bitmap->Width <= 0 || bitmap->Stride != bitmap->Width * 4)
        return {};
    TZeroedMemory memory = std::move(bitmap->Memory);
    table.RemoveBitmapLocked(handle);
    return memory;
}
