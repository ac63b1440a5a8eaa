#include "TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PixelBitmap, BottomUpAndTopDownSectionsGiveTheSameArray) {
    const int w = 5, h = 4;
    const auto pixels = DistinctPixels(w, h);
    std::vector<std::uint32_t> got[2];
    for (int topDown = 0; topDown < 2; ++topDown) {
        void* bits = nullptr;
        TMyCustomBitmap bitmap;
        bitmap.SetHandle(NewSection(w, topDown ? -h : h, 32, &bits));
        ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
        // Write the picture row by row into memory in the section's own order.
        for (int y = 0; y < h; ++y) {
            int stored = topDown ? y : h - 1 - y;
            std::memcpy(static_cast<BYTE*>(bits) + stored * w * 4, pixels.data() + y * w, w * 4);
        }
        TMyBitmapBits view(bitmap.Handle());
        EXPECT_TRUE(view.Direct());
        got[topDown] = PixelsOf(bitmap);
        EXPECT_EQ(got[topDown], pixels) << "topDown " << topDown;
    }
}

TEST(PixelBitmap, TwentyFourBitSectionGivesOpaquePixelsAndKeepsFillBytes) {
    const int w = 3, h = 2; // 9 bytes a row, 3 fill bytes
    void* bits = nullptr;
    TMyCustomBitmap bitmap;
    bitmap.SetHandle(NewSection(w, h, 24, &bits));
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    auto* bytes = static_cast<BYTE*>(bits);
    for (int i = 0; i < 24; ++i)
        bytes[i] = BYTE(0xC0 + i);
    const std::vector<std::uint32_t> before = PixelsOf(bitmap);
    ASSERT_EQ(before.size(), 6u);
    for (std::uint32_t p : before)
        EXPECT_EQ(p >> 24, 0xFFu);
    // Bottom-up: the top row is the second stored row.
    EXPECT_EQ(before[0], 0xFFCECDCCu); // bytes 12, 13, 14
    EXPECT_EQ(before[3], 0xFFC2C1C0u); // bytes 0, 1, 2

    Fill(bitmap, pf24bit, w, h, DistinctPixels(w, h));
    // The alpha bytes were dropped on writing.
    EXPECT_EQ(PixelsOf(bitmap), Opaque(DistinctPixels(w, h)));
    for (int row = 0; row < 2; ++row)
        for (int i = 9; i < 12; ++i)
            EXPECT_EQ(bytes[row * 12 + i], BYTE(0xC0 + row * 12 + i)) << "fill byte " << i;
}

TEST(PixelBitmap, ThirtyTwoBitSectionKeepsAlphaThroughGetAndSet) {
    TMyCustomBitmap bitmap;
    bitmap.SetHandle(NewSection(4, 3, 32));
    Fill(bitmap, pf32bit, 4, 3, DistinctPixels(4, 3));
    TRGBColors colors;
    bitmap.GetPixels(true, colors);
    bitmap.SetPixels(colors, true);
    EXPECT_TRUE(colors.Empty()) << "SetPixels empties the array it was given";
    EXPECT_EQ(PixelsOf(bitmap), DistinctPixels(4, 3));
}

// Layouts that the in-place path does not take go through the 32-bit top-down transfer.
TEST(PixelBitmap, TransferPathForOtherLayouts) {
    struct Case {
        const char* name;
        int bpp;
        DWORD compression;
        std::vector<DWORD> extra;
        bool keepsAlpha;
        bool exact;
    };
    const Case cases[] = {
        {"32 bitfields", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, false, true},
        {"16 bitfields", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false, false},
        {"16", 16, BI_RGB, {}, false, false},
        {"8 grey", 8, BI_RGB, GreyTable(8), false, false},
        {"4 grey", 4, BI_RGB, GreyTable(4), false, false},
        {"1", 1, BI_RGB, GreyTable(1), false, false},
    };
    const int w = 7, h = 3;
    std::vector<std::uint32_t> grey; // representable in every layout: black and white
    for (int i = 0; i < w * h; ++i)
        grey.push_back(i % 3 ? 0xFFFFFFFFu : 0xFF000000u);
    const auto colourful = DistinctPixels(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMyCustomBitmap bitmap;
        bitmap.SetHandle(NewSection(w, h, c.bpp, nullptr, c.compression, c.extra));
        ASSERT_TRUE(bitmap.HandleAllocated());
        EXPECT_FALSE(TMyBitmapBits(bitmap.Handle()).Direct());
        const auto& input = c.exact ? colourful : grey;
        Fill(bitmap, bitmap.PixelFormat(), w, h, input);
        EXPECT_EQ(PixelsOf(bitmap), Opaque(input));
    }
    // A device bitmap keeps the fourth byte.
    TMyCustomBitmap device;
    Fill(device, pfDevice, w, h, colourful);
    EXPECT_FALSE(TMyBitmapBits(device.Handle()).Direct());
    EXPECT_EQ(PixelsOf(device), colourful);
}

TEST(PixelBitmap, ShortArrayIsRefusedAndNothingWritten) {
    for (TPixelFormat format : {pf32bit, pf24bit, pfDevice}) {
        TMyCustomBitmap bitmap;
        Fill(bitmap, format, 4, 4, std::vector<std::uint32_t>(16, 0xFF102030u));
        TRGBColors shortArray;
        shortArray.SetLength(15);
        EXPECT_THROW(bitmap.SetPixels(shortArray, true), std::length_error);
        EXPECT_EQ(shortArray.Length(), 15u) << "kept when refused";
        EXPECT_EQ(PixelsOf(bitmap), std::vector<std::uint32_t>(16, 0xFF102030u));
        EXPECT_FALSE(TMyBitmapBits(bitmap.Handle()).WritePixels(shortArray));
    }
}

TEST(PixelBitmap, ZeroSizeGivesEmptyArray) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        TMyCustomBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(w, h);
        TRGBColors colors;
        colors.SetLength(3);
        bitmap.GetPixels(true, colors);
        EXPECT_EQ(colors.Length(), 0u);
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
    bitmap.SetSize(2, 3);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelsOf(bitmap).size(), 6u);
    DIBSECTION ds{};
    ASSERT_NE(GetObjectA(bitmap.Handle(), sizeof ds, &ds), 0);
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
}

TEST(PixelBitmap, InfoHeaderFor32BitRows) {
    BITMAPINFOHEADER h;
    std::memset(&h, 0xAB, sizeof h);
    MakeBitmapInfoHeader(h, 7, 5, true);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 7);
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
