/*
 * Checks how 32-bit pixels travel between a GDI bitmap and a colour array, both for sections read
 * in place and for device bitmaps. Most tests fill a bitmap with known words, pass them through
 * the bitmap class or its bits view, and compare whole words, so a changed fourth byte shows as
 * well. The rest cover refused and empty arrays, resizing, the info header and the array itself.
 */
#include "TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PixelBitmap, ASectionIsReadInPlaceInItsRowOrder) {
    const int w = 5, h = 4;
    const auto pixels = DistinctPixels(w, h);
    void* bits = nullptr;
    TMyCustomBitmap bitmap;
    bitmap.SetHandle(NewSection(w, h, &bits));
    // Four bytes a pixel must hold before the raw copy: 5 * 4 pixels make 80 bytes, and 32-bit
    // rows have no padding.
    ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
    std::memcpy(bits, pixels.data(), pixels.size() * 4);
    TMyBitmapBits view(bitmap.Handle());
    EXPECT_TRUE(view.Direct());
    // Row 2 starts 2 * 5 * 4 = 40 bytes into the section's own memory, which shows that no copy is
    // handed out.
    EXPECT_EQ(view.ScanLine(2), static_cast<BYTE*>(bits) + 2 * w * 4);
    EXPECT_EQ(PixelsOf(bitmap), pixels);
}

TEST(PixelBitmap, ThirtyTwoBitSectionKeepsAlphaThroughGetAndSet) {
    TMyCustomBitmap bitmap;
    bitmap.SetHandle(NewSection(4, 3));
    Fill(bitmap, pf32bit, 4, 3, DistinctPixels(4, 3));
    TRGBColors colors;
    bitmap.GetPixels(true, colors);
    bitmap.SetPixels(colors, true);
    EXPECT_TRUE(colors.Empty()) << "SetPixels empties the array it was given";
    EXPECT_EQ(PixelsOf(bitmap), DistinctPixels(4, 3));
}

// A device bitmap is not reached in place: its pixels go through the transfer, the fourth byte
// kept.
TEST(PixelBitmap, ADeviceBitmapGoesThroughTheTransfer) {
    const int w = 7, h = 3;
    const auto colourful = DistinctPixels(w, h);
    TMyCustomBitmap device;
    Fill(device, pfDevice, w, h, colourful);
    // The view is a temporary, gone before PixelsOf reads the bitmap.
    EXPECT_FALSE(TMyBitmapBits(device.Handle()).Direct());
    EXPECT_EQ(PixelsOf(device), colourful);
}

TEST(PixelBitmap, ShortArrayIsRefusedAndNothingWritten) {
    // Both ways of writing are tried, in place and through the transfer. 4 x 4 needs 16 colours,
    // so 15 is one short; its zeros differ from the fill, so even a partial write would show.
    for (TPixelFormat format : {pf32bit, pfDevice}) {
        TMyCustomBitmap bitmap;
        Fill(bitmap, format, 4, 4, std::vector<std::uint32_t>(16, 0xFF102030u));
        TRGBColors shortArray;
        shortArray.SetLength(15);
        EXPECT_THROW(bitmap.SetPixels(shortArray, true), std::length_error);
        EXPECT_EQ(shortArray.Length(), 15u) << "kept when refused";
        EXPECT_EQ(PixelsOf(bitmap), std::vector<std::uint32_t>(16, 0xFF102030u));
        // At this level a short array is reported by returning false, where SetPixels throws.
        EXPECT_FALSE(TMyBitmapBits(bitmap.Handle()).WritePixels(shortArray));
    }
}

TEST(PixelBitmap, ZeroSizeGivesEmptyArray) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        TMyCustomBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(w, h);
        TRGBColors colors;
        // Three old elements, so that an array left untouched by GetPixels would be noticed.
        colors.SetLength(3);
        bitmap.GetPixels(true, colors);
        EXPECT_EQ(colors.Length(), 0u);
        // Zero pixels need zero colours, so the empty array is accepted without a throw.
        bitmap.SetPixels(colors, true);
    }
}

TEST(PixelBitmap, SetSizeTouchesTheBitmapOnlyWhenTheSizeChanges) {
    TMyCustomBitmap bitmap;
    Fill(bitmap, pf32bit, 3, 2, DistinctPixels(3, 2));
    HBITMAP before = bitmap.Handle();
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.Handle(), before);
    EXPECT_EQ(PixelsOf(bitmap), DistinctPixels(3, 2));
    // 3 x 2 and 2 x 3 both hold 6 pixels: comparing only the pixel count would miss this change.
    bitmap.SetSize(2, 3);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelsOf(bitmap).size(), 6u);
    DIBSECTION ds{};
    // Asks GDI for the real size, apart from what the class reports.
    ASSERT_NE(GetObjectA(bitmap.Handle(), sizeof ds, &ds), 0);
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
}

TEST(PixelBitmap, InfoHeaderFor32BitRows) {
    BITMAPINFOHEADER h;
    // Filled with junk so that a field the function leaves unset cannot pass for zero.
    std::memset(&h, 0xAB, sizeof h);
    MakeBitmapInfoHeader(h, 7, 5, true);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 7);
    // A negative height marks rows stored from the top down; with false it stays positive, for
    // bottom-up rows.
    EXPECT_EQ(h.biHeight, -5);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 7u * 4 * 5);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    MakeBitmapInfoHeader(h, 7, 5, false);
    EXPECT_EQ(h.biHeight, 5);
}

TEST(PixelBitmap, ColorsArrayGrowsWithZerosAndKeepsItsStart) {
    TRGBColors colors;
    colors.SetLength(2);
    colors[0] = ARGBToColor(0x01020304);
    colors[1] = ARGBToColor(0x05060708);
    colors.SetLength(5);
    // Growing from 2 to 5 keeps both colours and adds three zeros; shrinking to 1 keeps the first.
    EXPECT_EQ(Words(colors), (std::vector<std::uint32_t>{0x01020304, 0x05060708, 0, 0, 0}));
    colors.SetLength(1);
    EXPECT_EQ(Words(colors), std::vector<std::uint32_t>{0x01020304});
    colors.Clear();
    EXPECT_TRUE(colors.Empty());
    // Byte order of one element: blue first, alpha last.
    RGBQUAD c = ARGBToColor(0xAABBCCDD);
    EXPECT_EQ(c.rgbBlue, 0xDD);
    EXPECT_EQ(c.rgbReserved, 0xAA);
}
